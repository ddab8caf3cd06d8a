/*
 * Builds a table of small sample files, each with its name, type and bytes. Many of the images
 * come from one cropped photo, which is encoded in different ways by command-line tools; the other
 * formats come from builders and samples, some of them cut short. The file type in an entry is
 * what the fuzzers are told, so it matters as much as the bytes.
 */
#include "fuzz/seeds/Seeds.h"
#include "support/ExifBuilder.h"
#include "support/Photos.h"
#include "support/RawFiles.h"
#include "support/Shell.h"
#include "support/TempDir.h"

namespace Reassembly::test {
namespace {

using enum FileType;

constexpr size_t kFewestSensorBytes = 8000;

// The crop is made on the first call and kept, as nearly every image below starts from it.
const Bytes& picture() {
    static const Bytes ppm = cropPhoto(scoringPhotos().front(), {.width = 91, .height = 59, .left = 8, .top = 8}, 1);
    return ppm;
}

Bytes converted(const std::string& format, const std::string& options = "") {
    // The picture goes in on standard input and the result comes back on standard output. Resizing
    // keeps the proportions, so 91 by 59 becomes 20 by 13. The caller's options follow the
    // resizing and thus act on the small picture: a limit on colours holds for the final pixels,
    // and "-duplicate 1" yields a file of two images.
    return run("convert -limit thread 1 ppm:- -strip -resize 21x13 " + options + ' ' + format + ":-", picture());
}

Bytes jpegWithMetadata() {
    const std::string date(kRawDate);
    // The EXIF data has to be in place before exiftool runs, because its thumbnail is the source
    // of the second one, in Photoshop's form.
    const Bytes photo = withExif(encodeJpeg(picture()), {date, date, rawThumbnail()});
    return run("exiftool -IPTC:Keywords=dune '-PhotoshopThumbnail<ThumbnailImage' -tagsFromFile @ -GPSAltitude=7 -",
               photo);
}

Bytes front(Bytes file) {
    // Taking the smaller size keeps a short file as it is; a plain resize to 6000 would pad it
    // with zeros.
    file.resize(std::min<size_t>(file.size(), 6000));
    return file;
}

Bytes smallZip() {
    const TempDir folder;
    // The two entries have the same content, and touch gives them a fixed date. Because of cat,
    // zip writes to a pipe and cannot go back to fill in an entry's header.
    return run("cd " + shellWord(folder.path()) + " && tee a >b && touch -t 202001010000 a b && zip -qX - a b | cat",
               prose(1000));
}

Bytes compoundFileWithFullTable() {
    constexpr uint32_t kEntriesInSector = 128;
    // The argument is 126, two short of the 128 four-byte entries that fill a table sector of 512
    // bytes.
    return front(buildCompoundFile(kEntriesInSector - 2));
}

}  // namespace

std::vector<SampleFile> seedFiles() {
    // At 128 kbit/s and 44.1 kHz a frame takes 144 * 128000 / 44100 = 417 whole bytes, the frame
    // length passed with this header below.
    constexpr uint32_t kStereo128Kbit = 0xFFFB9000;
    // Some types differ from what the extension suggests: the WAV file goes in as Avi, with which
    // it shares the RIFF container. The same builder serves for Arw and Sr2.
    return {{"baseline.jpg", Jpeg, encodeJpeg(picture(), "-quality 98")},
            {"restarts.jpg", Jpeg, encodeJpeg(picture(), "-sample 2x1 -restart 2B -optimize")},
            {"odd-sampling.jpg", Jpeg, encodeJpeg(picture(), "-sample 4x1,1x2,2x1 -optimize")},
            {"grey.jpg", Jpeg, encodeJpeg(picture(), "-grayscale -quality 5 -optimize")},
            {"rgb.jpg", Jpeg, encodeJpeg(picture(), "-rgb -optimize")},
            {"cmyk.jpg", Jpeg, converted("jpeg", "-colorspace CMYK")},
            {"progressive.jpg", Jpeg, encodeJpeg(picture(), "-progressive -quality 95")},
            {"progressive-restarts.jpg", Jpeg, encodeJpeg(picture(), "-progressive -restart 3B")},
            {"metadata.jpg", Jpeg, jpegWithMetadata()},
            {"rgb.png", Png, converted("png24")},
            {"palette.png", Png, converted("png8", "-colors 12 -interlace PNG")},
            {"deep.png", Png, converted("png64", "-define png:compression-level=0")},
            {"grey-alpha.png", Png, converted("png", "-colorspace Gray -alpha on -define png:color-type=4")},
            {"bilevel.png", Png, converted("png", "-monochrome")},
            {"picture.gif", Gif, converted("gif", "-colors 16 -duplicate 1")},
            {"rgb.bmp", Bmp, converted("bmp3")},
            {"palette.bmp", Bmp, converted("bmp3", "-colors 200 -compress none")},
            {"rgb.tif", Tiff, tiffFile(9, 20)},
            {"big-endian.tif", Tiff, converted("tiff", "-define tiff:endian=msb -compress jpeg -duplicate 1")},
            {"raw.nef", Nef, nefFile(kFewestSensorBytes)},
            {"raw.dng", Dng, dngFile(kFewestSensorBytes)},
            {"raw.cr2", Cr2, cr2File(kFewestSensorBytes)},
            {"raw.orf", Orf, orfFile(kFewestSensorBytes)},
            {"raw.arw", Arw, arwFile(kFewestSensorBytes)},
            {"raw.sr2", Sr2, arwFile(kFewestSensorBytes)},
            {"raw.erf", Erf, erfFile(kFewestSensorBytes)},
            {"raw.mrw", Mrw, mrwFile(kFewestSensorBytes)},
            {"raw.raf", Raf, rafFile(kFewestSensorBytes)},
            {"raw.crw", Crw, crwFile(kFewestSensorBytes)},
            {"text.pdf", Pdf, front(samplePdf())},
            {"streams.pdf", Pdf, buildPdf({30, 900})},
            {"linearized.pdf", Pdf, buildLinearizedPdf(1500)},
            {"archive.zip", Zip, smallZip()},
            {"sound.wav", Avi, front(sampleWav())},
            {"tagged.mp3", Mp3, front(sampleMp3())},
            {"bare.mp3", Mp3, buildMpegFrames(kStereo128Kbit, 417, 6)},
            {"page.html", Html, bytesOf("<html><p>" + std::string(500, 'a') + "<em>a</em></p><a href=x>x</a></html>")},
            {"document.doc", Office, buildCompoundFile(3)},
            {"full-table.doc", Office, compoundFileWithFullTable()},
            {"movie.mov", Mov, buildQuickTime(1000)},
            {"program.exe", Exe, buildExe()}};
}

}  // namespace Reassembly::test
