/*
 * Gathers the sample data from which the classifier is measured, and cuts it into blocks. Photos
 * are reduced to their coded data, once as they are and again after being decoded and encoded
 * anew; one set of licence texts is used plain, in UTF-16 and as HTML. blocksOf then cuts such
 * files into blocks of one size, and histogramsOf counts the bytes in each. The samples come from
 * files installed on the system and from djpeg, so both must be present.
 */
#include "measure_classifier/Corpus.h"

#include <algorithm>
#include <sstream>

#include "carving/classify/HeuristicsMgmt.h"
#include "support/Photos.h"
#include "support/Shell.h"
#include "utils/Diagnostics.h"

namespace Reassembly::tools {
namespace {

using test::Bytes;

const std::filesystem::path kLicences = "/usr/share/common-licenses";
const std::filesystem::path kSamples = "/usr/share/forensics-samples/original-files";

constexpr const char* kEncodings[] = {"-quality 50", "-quality 75 -optimize", "-quality 90 -sample 2x1 -restart 1",
                                      "-quality 97 -sample 1x1"};

Bytes scanOf(ByteView jpeg) {
    constexpr uint8_t kStartOfScan = 0xDA;
    size_t offset = 2;
    // Starts behind the two bytes of the start marker and steps from segment to segment by marker
    // plus length. The step is also taken once after the start of scan is found, so the offset
    // ends behind that header, at the first coded byte.
    for (bool inScan = false; !inScan && offset < jpeg.size(); offset += 2 + jpeg.u16be(offset + 2)) {
        inScan = jpeg.u8(offset + 1) == kStartOfScan;
    }
    const ByteView scan = jpeg.from(offset);
    // In coded data a byte FF is followed by a zero or a restart marker, so the first FF D9 is the
    // end marker; the 2 keeps it in the result.
    return {scan.begin(), scan.begin() + scan.text().find("\xFF\xD9") + 2};
}

Bytes withWhiteLowerHalf(Bytes ppm) {
    // The short PPM header is in the first half and stays as it is; only pixels turn white.
    std::fill(ppm.begin() + std::ssize(ppm) / 2, ppm.end(), UINT8_MAX);
    return ppm;
}

Files jpegScans() {
    Files scans;
    for (const auto& photo : test::measuringPhotos()) {
        scans.push_back(scanOf(test::readFile(photo)));
        const auto decode = [&](int eighths) {
            return test::run(concatenate("djpeg -rgb -scale ", eighths, "/8 ", test::shellWord(photo)));
        };
        // Two pictures, one at 5/8 of the size and one with a white half, in four encodings each,
        // make nine scans of every photo with the original.
        for (const Bytes& ppm : {decode(5), withWhiteLowerHalf(decode(8))}) {
            for (const char* options : kEncodings) scans.push_back(scanOf(test::encodeJpeg(ppm, options)));
        }
    }
    return scans;
}

Bytes licenceTexts() {
    Bytes text;
    for (const char* name : {"Apache-2.0", "Artistic", "CC0-1.0", "GFDL-1.3", "GPL-2", "GPL-3", "LGPL-2.1"}) {
        test::append(text, test::readFile(kLicences / name));
    }
    return text;
}

Bytes inUtf16(ByteView text) {
    Bytes wide;
    // Widening with a zero byte is right for ASCII and Latin-1, and makes every second byte of the
    // text zero.
    for (const uint8_t character : text) test::appendField(wide, character, 2, ByteOrder::Little);
    return wide;
}

/// Each paragraph in its tags, with a link to itself.
Bytes asHtml(ByteView text) {
    std::istringstream lines{std::string(text.text())};
    std::string page = "<html>\n<body>\n<p>";
    int paragraph = 0;
    for (std::string line; std::getline(lines, line);) {
        // An empty line closes the paragraph and opens the next, so the first one gives a link to
        // #part1. The counter makes each link differ, as in a real page.
        page += line.empty() ? concatenate("<a href=\"#part", ++paragraph, "\" class=\"link\">&para;</a></p>\n<p>")
                             : line + '\n';
    }
    return test::bytesOf(page + "</p>\n</body>\n</html>\n");
}

}  // namespace

Corpus loadCorpus() {
    constexpr size_t kNoiseSize = 512 << 10;
    const Bytes text = licenceTexts();
    return {
        .jpegScans = jpegScans(),
        .prose = {text},
        .wideProse = {inUtf16(text)},
        .html = {asHtml(text)},
        .compressed = {test::readFile(kSamples / "pic2/d-debian.png"), test::readFile(kSamples / "audio1/debian.ogg"),
                       test::readFile(kSamples / "audio1/debian.mp3"), test::noise(kNoiseSize)}};
}

std::vector<ByteView> blocksOf(const Files& files, size_t blockSize) {
    std::vector<ByteView> blocks;
    for (const ByteView file : files) {
        // A rest shorter than a block is dropped: 10000 bytes give two blocks of 4096. The blocks
        // are views into the files, which must outlive them.
        for (size_t offset = 0; file.has(offset, blockSize); offset += blockSize) {
            blocks.push_back(file.slice(offset, blockSize));
        }
    }
    return blocks;
}

std::vector<Histogram> histogramsOf(const Files& files, size_t blockSize) {
    std::vector<Histogram> histograms;
    for (const ByteView block : blocksOf(files, blockSize))
        histograms.push_back(HeuristicsMgmt::computeHistogram(block));
    return histograms;
}

}  // namespace Reassembly::tools
