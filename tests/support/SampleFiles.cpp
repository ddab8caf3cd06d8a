/*
 * Produces sample files for carving in three ways: by piping one photo crop through image tools,
 * by reading files installed on the machine, and by assembling headers around generated noise or
 * text. The tool-made samples go through `run`, which throws when a command fails. The built ones
 * take their filler from `noise` with fixed seeds or from `prose`, and compute offsets and lengths
 * from the bytes written so far, so the order of the appends matters. `sampleFiles` gathers one
 * list from these functions, each sample paired with the type that should be found for it.
 */
#include "support/SampleFiles.h"

#include <iomanip>

#include "support/Photos.h"
#include "support/Shell.h"
#include "support/TempDir.h"
#include "utils/Diagnostics.h"

namespace Reassembly::test {
namespace {

const std::filesystem::path kSamples = "/usr/share/forensics-samples/original-files";

// The crop is made on the first call and kept, so the pictures and JPEGs share the same source
// pixels.
const Bytes& picture() {
    static const Bytes ppm = cropPhoto(scoringPhotos().front(), {.width = 320, .height = 200, .top = 200}, 4);
    return ppm;
}

}  // namespace

// The picture goes in as PPM on standard input. `-strip` drops profiles, comments and date chunks,
// which could otherwise differ between runs.
Bytes samplePicture(const std::string& format, const std::string& options) {
    return run(concatenate("convert -limit thread 1 ppm:- -strip ", options, ' ', format, ":-"), picture());
}

Bytes sampleJpeg(const std::string& options) {
    return encodeJpeg(picture(), options);
}

// Zip stores modification times, so `touch` sets a constant one. `-X` leaves out extra attributes
// such as user and group ids, and naming the files fixes their order in the archive.
Bytes sampleZip() {
    const TempDir folder;
    writeFile(folder / "notes.txt", prose(30'000));
    writeFile(folder / "noise.bin", noise(40'000, 7));
    run("cd " + shellWord(folder.path()) + " && touch -t 202001010000 * && zip -qX all.zip notes.txt noise.bin");
    return readFile(folder / "all.zip");
}

Bytes sampleHtml() {
    return run("exiftool -htmlDump -", sampleJpeg());
}

Bytes samplePdf() {
    return readFile(kSamples / "text1/a-text.pdf");
}

Bytes sampleWav() {
    return readFile(kSamples / "audio2/deleted.wav");
}

Bytes sampleMp3() {
    return readFile(kSamples / "audio1/debian.mp3");
}

// Each table entry records `pdf.size()` just before its object is appended, so the first object,
// after the 9 bytes of the version line, gets "0000000009 00000 n ". Entries must be 20 bytes
// long, which the space before the newline completes.
Bytes buildPdf(const std::vector<size_t>& streamSizes) {
    Bytes pdf = bytesOf("%PDF-1.4\n");
    std::string table = concatenate("xref\n0 ", streamSizes.size() + 1, "\n0000000000 65535 f \n");
    size_t object = 1;
    for (const size_t size : streamSizes) {
        table += concatenate(std::setfill('0'), std::setw(10), pdf.size(), " 00000 n \n");
        append(pdf, bytesOf(concatenate(object, " 0 obj\n<< /Length ", size, " >>\nstream\r\n")));
        // The object's number is also the seed, so streams of equal size still differ.
        append(pdf, noise(size, object++));
        append(pdf, bytesOf("\nendstream\nendobj\n"));
    }
    // `object` is now one past the last number, which is what Size needs as it counts the free
    // entry 0. `pdf.size()` is read before the append, so it is where the table begins.
    append(pdf, bytesOf(concatenate(table, "trailer\n<< /Size ", object, " >>\nstartxref\n", pdf.size(), "\n%%EOF\n")));
    return pdf;
}

// The opening objects and the last line overwrite noise, so the length stays `size`, which must
// leave room for both. An end marker already stands near the front, and the declared length tells
// that the file goes on past it.
Bytes buildLinearizedPdf(size_t size) {
    constexpr std::string_view kLastLine = "%%EOF\n";
    Bytes pdf = noise(size, 5);
    put(pdf, 0,
        bytesOf(concatenate("%PDF-1.5\n1 0 obj\n<</Linearized 1/L ", size, "/N 1>>\nendobj\n",
                            "2 0 obj\n<</Length 4/Type/XRef>>stream\nxxxx\nendstream\nendobj\nstartxref\n0\n%%EOF\n")));
    put(pdf, size - kLastLine.size(), bytesOf(kLastLine));
    return pdf;
}

// The header fills one sector's space, so sector n starts at (n + 1) * sectorSize: the table is
// sector 0, the directory sector 1, and the text begins at sector 2. The table has room for
// sectorSize / 4 entries, two of them taken, so 512-byte sectors allow at most 126 data sectors.
Bytes buildCompoundFile(uint32_t dataSectors, int sectorShift) {
    constexpr uint32_t kTableSector = 0xFFFFFFFD;
    constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
    constexpr uint8_t kRootObject = 5;
    const size_t sectorSize = size_t{1} << sectorShift;

    Bytes file = bytesOf("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    putField(file, 28, 0xFFFE, 2, ByteOrder::Little);  // byte order
    putField(file, 30, sectorShift, 2, ByteOrder::Little);
    putField(file, 32, 6, 2, ByteOrder::Little);  // mini sector shift
    putField(file, 44, 1, 4, ByteOrder::Little);  // sectors of the table
    putField(file, 48, 1, 4, ByteOrder::Little);  // first sector of the directory
    putField(file, 76, 0, 4, ByteOrder::Little);  // first sector of the table
    // The bytes of 0xFF mark the unused slots of the header's list of table sectors. Larger
    // sectors are then filled up with zeros.
    file.resize(512, 0xFF);
    file.resize(sectorSize);

    appendField(file, kTableSector, 4, ByteOrder::Little);
    appendField(file, kEndOfChain, 4, ByteOrder::Little);
    for (uint32_t i = 1; i <= dataSectors; ++i) {
        // Data sector i has table entry i + 1, which names the sector after it. Three data sectors
        // give entries 2, 3 and 4 the values 3, 4 and end of chain.
        appendField(file, i < dataSectors ? i + 2 : kEndOfChain, 4, ByteOrder::Little);
    }
    file.resize(2 * sectorSize, 0xFF);

    // The loop includes the literal's terminating zero, which a directory name needs.
    for (const char16_t letter : u"Root Entry") appendField(file, letter, 2, ByteOrder::Little);
    file.resize(3 * sectorSize);
    file[2 * sectorSize + 66] = kRootObject;

    append(file, prose(dataSectors * sectorSize));
    return file;
}

// The noise is drawn once for the whole run, so the frames have the same header but different
// contents.
Bytes buildMpegFrames(uint32_t header, size_t frameLength, size_t count) {
    Bytes frames = noise(frameLength * count, 3);
    for (size_t i = 0; i < count; ++i) putField(frames, i * frameLength, header, 4, ByteOrder::Big);
    return frames;
}

// The length counts the content alone, and no padding follows an odd one.
Bytes buildRiffChunk(std::string_view id, ByteView content) {
    Bytes chunk = bytesOf(id);
    appendField(chunk, content.size(), 4, ByteOrder::Little);
    append(chunk, content);
    return chunk;
}

// Unlike a RIFF length, an atom's counts its own 8 bytes of size and type: 100 bytes of content
// are stored as 108.
Bytes buildAtom(std::string_view type, ByteView content) {
    Bytes atom;
    appendField(atom, 8 + content.size(), 4, ByteOrder::Big);
    append(atom, bytesOf(type));
    append(atom, content);
    return atom;
}

Bytes buildQuickTime(size_t dataSize) {
    Bytes children = buildAtom("mvhd", Bytes(100));
    append(children, buildAtom("trak", buildAtom("tkhd", Bytes(84))));
    Bytes movie = buildAtom("moov", children);
    append(movie, buildAtom("mdat", noise(dataSize, 9)));
    append(movie, buildAtom("free", Bytes(24)));
    return movie;
}

// The field at 0x3C tells where the PE signature lies, so `peOffset` must be at least 0x40 to keep
// clear of it. With the default 0x80, the noise starts at 0x84.
Bytes buildExe(uint32_t peOffset) {
    Bytes program = {'M', 'Z', 0x90, 0, 3, 0};
    putField(program, 0x3C, peOffset, 4, ByteOrder::Little);
    put(program, peOffset, Bytes{'P', 'E', 0, 0});
    append(program, noise(6000, 11));
    return program;
}

// The WAV is listed as Avi because both are RIFF files. The length of 417 fits the bare MP3
// header: 144 * 128,000 / 44,100, rounded down, for frames without padding.
std::vector<SampleFile> sampleFiles() {
    constexpr uint32_t kStereo128Kbit = 0xFFFB9000;
    return {{"baseline.jpg", FileType::Jpeg, sampleJpeg("-quality 98")},
            {"progressive.jpg", FileType::Jpeg, sampleJpeg("-quality 98 -progressive")},
            {"picture.png", FileType::Png, samplePicture("png")},
            {"picture.gif", FileType::Gif, samplePicture("gif")},
            {"picture.bmp", FileType::Bmp, samplePicture("bmp")},
            {"little-endian.tif", FileType::Tiff, samplePicture("tiff", "-define tiff:endian=lsb")},
            {"big-endian.tif", FileType::Tiff, samplePicture("tiff", "-define tiff:endian=msb -compress jpeg")},
            {"text.pdf", FileType::Pdf, samplePdf()},
            {"streams.pdf", FileType::Pdf, buildPdf({300, 40'000, 9000})},
            {"linearized.pdf", FileType::Pdf, buildLinearizedPdf(40'000)},
            {"archive.zip", FileType::Zip, sampleZip()},
            {"sound.wav", FileType::Avi, sampleWav()},
            {"tagged.mp3", FileType::Mp3, sampleMp3()},
            {"bare.mp3", FileType::Mp3, buildMpegFrames(kStereo128Kbit, 417, 180)},
            {"page.html", FileType::Html, sampleHtml()},
            {"document.doc", FileType::Office, buildCompoundFile(100)},
            {"movie.mov", FileType::Mov, buildQuickTime(70'000)},
            {"program.exe", FileType::Exe, buildExe()}};
}

}  // namespace Reassembly::test
