#include <gmock/gmock.h>

#include <set>

#include "carving/carvers/CarverCases.h"
#include "carving/carvers/KeywordLabels.h"
#include "carving/classify/PatternReader.h"
#include "carving/classify/SearchMgmt.h"
#include "support/Photos.h"
#include "support/RawFiles.h"

namespace Reassembly::test {
namespace {

using namespace std::string_view_literals;

class ShippedPatterns : public testing::Test {
protected:
    void SetUp() override {
        for (const auto& file : std::filesystem::directory_iterator(CORVANE_DATA_DIR "/patterns")) {
            ASSERT_TRUE(reader_.load(file.path().string()));
        }
        ASSERT_TRUE(search_.init(reader_.records()));
    }

    /// The signatures of one kind that lie in `bytes` with all their parts in place, in the order of the search.
    std::vector<PatternRecord> found(PatternKind kind, ByteView bytes) const {
        std::vector<PatternMatch> hits;
        search_.search(bytes.span(), hits);
        std::vector<PatternRecord> records;
        for (const PatternMatch& hit : hits) {
            const PatternRecord& record = reader_.records()[hit.patternId];
            const auto isInPlace = [&](const PatternPart& part) {
                return bytes.matches(hit.offset + part.offset.value(), part.bytes);
            };
            if (hit.kind == kind && record.parts[0].offset.value_or(hit.offset) == hit.offset &&
                std::all_of(record.parts.begin() + 1, record.parts.end(), isInPlace)) {
                records.push_back(record);
            }
        }
        return records;
    }

    FileType headerType(ByteView file) const {
        const auto headers = found(PatternKind::Header, file.from(0, 612));
        return headers.empty() ? FileType::None : headers.front().fileType;
    }

    PatternReader reader_;
    SearchMgmt search_;
};

TEST_F(ShippedPatterns, KnowEverySampleByItsHeaderAndFooter) {
    const std::set kWithFooter = {FileType::Jpeg, FileType::Png, FileType::Gif,
                                  FileType::Pdf,  FileType::Zip, FileType::Html};
    for (const auto& [name, type, bytes] : sampleFiles()) {
        EXPECT_EQ(headerType(bytes), type) << name;
        if (!kWithFooter.contains(type)) continue;
        const Bytes withSlack = joined({bytes, Bytes(16)});
        EXPECT_THAT(found(PatternKind::Footer, ByteView(withSlack).from(bytes.size() - 32)),
                    testing::ElementsAre(testing::Field(&PatternRecord::fileType, type)))
            << name;
    }
}

TEST_F(ShippedPatterns, PreferARawFormatToTheTiffThatItIs) {
    EXPECT_EQ(headerType(crwFile()), FileType::Crw);
    EXPECT_EQ(headerType(cr2File()), FileType::Cr2);
    EXPECT_EQ(headerType(orfFile()), FileType::Orf);
    EXPECT_EQ(headerType(nefFile()), FileType::Tiff);
    EXPECT_EQ(headerType(arwFile()), FileType::Tiff);

    for (const ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        TiffDirectory fields;
        for (uint16_t tag = 1; tag <= 20; ++tag) fields.push_back(TiffField::shorts(tiff::Tag{tag}, {1}));
        fields.push_back(TiffField::bytes(tiff::Tag{50706}, {1, 4, 0, 0}, tiff::Type::Byte));
        EXPECT_EQ(headerType(buildTiff({fields}, {.order = order})), FileType::Dng);
    }
}

TEST_F(ShippedPatterns, TellHeadersApartByTheirFirstBytes) {
    const std::pair<std::string_view, FileType> cases[] = {
        {"\xFF\xD8\xFF\xE1", FileType::Jpeg},
        {"\xFF\xD8\xFF\xDB", FileType::Jpeg},
        {"\xFF\xD8\xFF\xFE", FileType::Jpeg},
        {"\xFF\xD8\xFF\x00"sv, FileType::None},
        {"\0\0\0\x08wide"sv, FileType::Mov},
        {"The wide river", FileType::None},
        {"BMX riders at the finishing line", FileType::None},
        {" GIF89a", FileType::None},
    };
    for (const auto& [bytes, type] : cases) EXPECT_EQ(headerType(bytesOf(bytes)), type) << bytes;
}

TEST_F(ShippedPatterns, HaveAKeywordForEveryLabelThatACarverKnows) {
    using namespace KeywordLabel;
    std::set<std::string_view> labels;
    for (const PatternRecord& record : reader_.records()) {
        EXPECT_NE(record.fileType, FileType::Unknown) << record.typeName;
        if (record.kind == PatternKind::Keyword) labels.insert(record.label);
    }
    EXPECT_THAT(labels, testing::UnorderedElementsAre(kJpegMarker, kPdfStream, kWordEmbed, kPowerPointEmbed, kRootEntry,
                                                      kHtmlParagraph, kHtmlAnchor));
}

TEST_F(ShippedPatterns, ClaimNothingInsideJpegData) {
    const Bytes photo = readFile(scoringPhotos().back());
    const ByteView coded = ByteView(photo).slice(100'000, 2 << 20);
    ASSERT_FALSE(coded.empty());
    EXPECT_THAT(found(PatternKind::Footer, coded), testing::IsEmpty());
    // The pass takes a paragraph only in a block of text.
    EXPECT_THAT(found(PatternKind::Keyword, coded),
                testing::Each(testing::Field(&PatternRecord::label, KeywordLabel::kHtmlParagraph)));
}

}  // namespace
}  // namespace Reassembly::test
