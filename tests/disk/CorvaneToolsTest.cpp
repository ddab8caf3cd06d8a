#include "disk/CorvaneTools.h"

#include <gtest/gtest.h>

#include "disk/filesystems/FileExtensionTable.h"
#include "support/DiagnosticCapture.h"
#include "support/TempStore.h"

namespace Reassembly::CorvaneTools {
namespace {

using io::BlockLayout;
using io::FileLayout;

const BlockLayout kFree{{10, 12}, {20, 29}};

TEST(LayoutTools, Complement) {
    EXPECT_EQ(complementLayout({{0, 9}, {20, 29}}, 0, 40), (BlockLayout{{10, 19}, {30, 39}}));
    EXPECT_EQ(complementLayout({{5, 9}}, 0, 10), (BlockLayout{{0, 4}}));
    EXPECT_EQ(complementLayout({}, 2, 100), (BlockLayout{{2, 99}}));
    EXPECT_EQ(complementLayout({{0, 9}}, 5, 10), BlockLayout());
}

TEST(LayoutTools, RemoveBlocksLeavesARangeThatIsNotAllFree) {
    const test::DiagnosticCapture log;
    BlockLayout free = kFree;
    removeBlocks(free, FileLayout{{22, 23}, {12, 13}}, 29, 0);
    EXPECT_EQ(free, (BlockLayout{{10, 12}, {20, 21}, {24, 28}}));
    EXPECT_EQ(log.text(), "_WARNING_ Insertion Failure in removeBlocks: 12 - 13\n");
}

TEST(LayoutTools, ExtractFollowsTheFreeSpace) {
    const std::tuple<BlockNumber, int64_t, bool, FileLayout> cases[] = {
        {10, 5, true, {{10, 12}, {20, 21}}},   {15, 1, true, {{15, 15}}}, {18, 4, true, {{18, 21}}},
        {10, 20, false, {{10, 12}, {20, 29}}}, {30, 2, false, {}},
    };
    for (const auto& [start, count, complete, expected] : cases) {
        FileLayout out;
        EXPECT_EQ(extract_layout(kFree, out, start, count), complete);
        EXPECT_EQ(out, expected) << start << " + " << count;
    }
    EXPECT_EQ(getNextFreeBlock(11, kFree), 11);
    EXPECT_EQ(getNextFreeBlock(13, kFree), 20);
    EXPECT_EQ(getNextFreeBlock(30, kFree), std::nullopt);
}

TEST(LayoutTools, TruncateCutsBeforeTheBlock) {
    const FileLayout file{{200, 209}, {100, 109}};
    const std::tuple<BlockNumber, bool, FileLayout> cases[] = {
        {105, true, {{200, 209}, {100, 104}}}, {100, true, {{200, 209}}}, {300, false, file}};
    for (const auto& [block, found, expected] : cases) {
        FileLayout out;
        EXPECT_EQ(truncateLayout(file, block, out), found);
        EXPECT_EQ(out, expected);
    }
}

TEST(Names, CountUpAndDatesKnowLeapYears) {
    EXPECT_EQ(makeRecoveredName(FileType::Jpeg, RecordState::Reassembled, true), "carve000000.jpg");
    EXPECT_EQ(makeRecoveredName(FileType::Gif, normalizeState(0)), "active000001.gif");
    EXPECT_EQ(makeRecoveredName(FileType::Folder, normalizeState(11)), "unknown000002._WARNING_ FileType Unknown");
    EXPECT_TRUE(isValidDate(2, 29, 2000));
    EXPECT_FALSE(isValidDate(2, 29, 1900) || isValidDate(4, 31, 2010) || isValidDate(13, 1, 2010));
}

TEST(Names, AFullPathEndsAtTheRootOrWhereTheChainGoesWrong) {
    test::TempStore files;
    const auto add = [&](RecordId id, RecordId parent, const char* name, FileType type) {
        FileRecord record;
        std::tie(record.id, record.parentId, record.name, record.fileType) = std::tie(id, parent, name, type);
        ASSERT_TRUE(files.store.insert(id, record, RecordState::Active));
    };
    add(1, 1, "HD", FileType::Folder);
    add(2, 1, "DCIM", FileType::Folder);
    add(3, 2, "a.jpg", FileType::Jpeg);
    add(4, 3, "under a file", FileType::Jpeg);
    add(5, 6, "x", FileType::Folder);
    add(6, 5, "y", FileType::Folder);

    const auto path = [&](RecordId id) {
        return std::filesystem::path(getFullPath(&files.store, id)).generic_string();
    };
    EXPECT_EQ(path(3), "HD/DCIM/a.jpg");
    EXPECT_EQ(path(4), "Path Unknown/under a file");
    EXPECT_EQ(path(5), "Path Unknown/y/x/y/x");
    EXPECT_EQ(path(7), "");
}

TEST(Names, TheEndingTellsTheType) {
    using enum FileType;
    const std::pair<std::u16string, FileType> cases[] = {
        {u"IMG_0001.JPG", Jpeg},  {u"写jpeg", Jpeg}, {u"jpg", Unknown},        {u"a.jp", Unknown},
        {u"report.docx", Docx},   {u"x.mdb", Db},    {u"x.gzip", Gz},          {u"clip.avi", Unknown},
        {{u"a.png\0\0", 7}, Png}, {u"", Unknown},    {u"a.jp\u0167", Unknown},
    };
    for (const auto& [name, type] : cases) EXPECT_EQ(FileExtensionTable::getFileType(name), type) << toUtf8(name);
}

}  // namespace
}  // namespace Reassembly::CorvaneTools
