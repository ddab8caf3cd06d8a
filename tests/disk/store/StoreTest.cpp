#include <gmock/gmock.h>

#include <fstream>

#include "support/DiagnosticCapture.h"
#include "support/TempStore.h"

namespace Reassembly {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using enum RecordState;

constexpr int64_t kSmallSegment = 16 << 10;

FileRecord photo(RecordId id, size_t nameLength = 100) {
    FileRecord record;
    record.id = id;
    record.parentId = 1;
    record.fileType = FileType::Jpeg;
    record.name = std::string(nameLength, static_cast<char>('a' + id % 26));
    record.layout = {{id * 10, id * 10 + 5}};
    return record;
}

ptrdiff_t filesIn(const test::TempDir& folder) {
    return std::distance(std::filesystem::directory_iterator(folder.path()), {});
}

struct Store : testing::Test, test::TempStore {
    Store() : TempStore(kSmallSegment) {}

    void fill(RecordId count) {
        while (count-- > 0) {
            const RecordId id = store.nextId();
            ASSERT_TRUE(store.insert(id, photo(id), Active));
        }
    }

    test::DiagnosticCapture log;
};

TEST_F(Store, GivesBackEveryField) {
    FileRecord record = photo(7);
    record.size = int64_t{5} << 32;
    record.modificationTime = boost::posix_time::ptime({2020, 2, 29}, {1, 2, 3});
    record.flags = {RecordFlag::Live, RecordFlag::LayoutIntact};
    setSecondName(record, u"写真.jpg");
    const std::string fixup = std::string(40, '\0') + "x";
    record.attributes = {{int32_t{2}, fixup, "Fixup Data"}, {int32_t{0}, int64_t{-9}, ""}};
    ASSERT_TRUE(store.insert(7, record, Deleted));

    const FileRecord found = store.find(7).value();
    EXPECT_EQ(std::tie(found.id, found.size, found.flags, found.name, found.layout),
              std::tie(record.id, record.size, record.flags, record.name, record.layout));
    EXPECT_EQ(found.state, Deleted);
    EXPECT_TRUE(found.modificationTime == record.modificationTime && found.accessTime.is_not_a_date_time());
    EXPECT_EQ(displayName(found), u"写真.jpg");
    EXPECT_EQ(boost::get<std::string>(found.attributes.at(0).value), fixup);
    EXPECT_EQ(found.attributes.at(0).name, "Fixup Data");
    EXPECT_EQ(boost::get<int64_t>(found.attributes.at(1).value), -9);
    EXPECT_FALSE(store.find(8));
}

TEST_F(Store, IndexesFollowARecordThatIsReplaced) {
    ASSERT_TRUE(store.insert(1, photo(1), Deleted));
    ASSERT_TRUE(store.insert(2, photo(1), Active));
    EXPECT_THAT(store.typeIndex().idsOf(FileType::Jpeg), ElementsAre(2));
    EXPECT_THAT(store.beginRecoveredIds(), ElementsAre(2));

    ASSERT_TRUE(store.insert(1, photo(1), ValidatedDeleted));
    EXPECT_FALSE(store.stateIndex().contains(Deleted, 1));
    EXPECT_TRUE(store.stateIndex().contains(ValidatedDeleted, 1));
    EXPECT_THAT(store.idsStartingAt(10), ElementsAre(2, 1));
    EXPECT_THAT(store.beginRecoveredIds(), ElementsAre(1));

    FileRecord moved = photo(2);
    moved.parentId = 9;
    moved.flags.set(RecordFlag::NotIndexed);
    ASSERT_TRUE(store.insert(2, moved, Active));
    EXPECT_THAT(store.idsStartingAt(10), ElementsAre(1));
    EXPECT_THAT(store.idsStartingAt(20), IsEmpty());
    EXPECT_THAT(store.parentIndex().idsOf(1), ElementsAre(1));
}

TEST_F(Store, RecordsMayGrowOutOfTheirSegmentsDuringAWalk) {
    fill(300);
    EXPECT_TRUE(log.contains("in a new segment: " + toUtf8((folder / "store.0001").u16string()) + "\n"));
    for (const RecordId id : store.stateIndex().idsOf(Active))
        ASSERT_TRUE(store.insert(id, photo(id, 900), SizeCarved));
    for (RecordId id = 300; id > 0; --id) ASSERT_EQ(store.find(id).value().name, photo(id, 900).name);
    EXPECT_EQ(store.stateIndex().countOf(SizeCarved), 300);
}

TEST_F(Store, ARefusedRecordLosesNothingAndLeavesNoFile) {
    fill(100);
    const auto files = filesIn(folder);
    EXPECT_FALSE(store.insert(3, photo(3, kSmallSegment), Reassembled));
    EXPECT_FALSE(store.insert(500, photo(500, kSmallSegment), Reassembled));
    EXPECT_EQ(filesIn(folder), files);
    EXPECT_EQ(store.find(3).value().name, photo(3).name);
    EXPECT_TRUE(store.stateIndex().contains(Active, 3));
    fill(100);
}

/// Whether the process has a file of the folder mapped, where the system tells.
std::optional<bool> mapsAFileIn([[maybe_unused]] const test::TempDir& folder) {
#ifdef _WIN32
    return std::nullopt;
#else
    std::ifstream maps("/proc/self/maps");
    const std::string mappings{std::istreambuf_iterator<char>(maps), {}};
    return mappings.find(folder.path().string()) != std::string::npos;
#endif
}

TEST_F(Store, LetsGoOfItsFilesUntilARecordIsNeeded) {
    fill(300);
    ASSERT_NE(mapsAFileIn(folder), false);
    store.unmap();
    EXPECT_NE(mapsAFileIn(folder), true);
    EXPECT_EQ(store.find(1).value().name, photo(1).name);

    store.unmap();
    fill(1);
    EXPECT_EQ(store.find(301).value().name, photo(301).name);
    EXPECT_EQ(store.stateIndex().countOf(Active), 301);
}

TEST(SegmentedMap, IterationPassesOverEmptySegmentsAndRebuildsTheIndex) {
    const test::DiagnosticCapture log;
    test::TempSegments files(kSmallSegment);
    SegmentedMap map(files.state, files.segment);
    for (RecordId id = 1; id <= 5; ++id) ASSERT_TRUE(map.insert(id, photo(id, 10000))) << "one to a segment";
    EXPECT_FALSE(map.insert(2, photo(2)));
    ASSERT_TRUE(map.erase(1) && map.erase(3));

    std::vector<RecordId> visited;
    for (const auto& entry : map) {
        visited.push_back(entry.value().first);
        ASSERT_TRUE(map.openFirst());
    }
    EXPECT_THAT(visited, ElementsAre(2, 4, 5));

    SegmentedMap reopened(files.state, files.segment);
    EXPECT_TRUE(reopened.contains(5) && !reopened.contains(3));
    EXPECT_EQ(files.state.findLastExisting(), toUtf8((files.folder / "store.0003").u16string()));
    EXPECT_FALSE(reopened.openNext());
    EXPECT_TRUE(reopened.openPrevious());
}

TEST(PersistentSegment, CreatesTheFileThatWasNamedOrNothing) {
    const test::TempDir folder;
    std::filesystem::create_directory(folder / u"Größe 写真");
    const auto path = folder / u"Größe 写真" / u"störe 写";
    const std::string name = toUtf8(path.u16string());

    PersistentSegment segment;
    for (const int64_t impossible : {int64_t{0}, int64_t{10}, int64_t{1} << 60}) {
        EXPECT_FALSE(segment.create(name, impossible));
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    ASSERT_TRUE(segment.create(name, kSmallSegment));
    EXPECT_FALSE(segment.create(name, kSmallSegment)) << "it exists";
    EXPECT_EQ(std::filesystem::file_size(path), uintmax_t{kSmallSegment});
    EXPECT_TRUE(segment.open(name));
}

}  // namespace
}  // namespace Reassembly
