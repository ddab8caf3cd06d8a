/*
 * Writes small configuration and list files into a temporary folder, loads them by relative name
 * and compares the values read and the exact diagnostics.
 */
#include <gmock/gmock.h>

#include "carving/config/CollationEngineConfiguration.h"
#include "carving/config/ConfigurationReader.h"
#include "support/Bytes.h"
#include "support/DiagnosticCapture.h"
#include "support/TempDir.h"

namespace Reassembly {
namespace {

using testing::ElementsAre;

// Holds 14 lines, counting the empty one, and leaves out jpeg_entropy and max_chunk_size for the
// tests to add. The log calls the line after it 14 and the next 15.
const std::string kAllButTwo =
    "boot_sector_size:512\ndefault_sector_size:512\r\ndefault_cluster_size:4096\n\nfooter_zero_percentage:50\n"
    "zip_like_entropy:7.9\nbinstat_fn:a\nlog_fn:b\ndebug_fn:c\nbase_config:lists.txt\n"
    "max_zero_blocks_office_type1:1\nmax_zero_blocks_office_type2:2\nmsofficedoc_zero_limit:90\n"
    "msofficedoc_lang_limit:80\n";

struct ConfigurationFiles : testing::Test {
    // Must stay above inFolder, which is initialised from its path.
    test::TempDir folder;
    test::CurrentDirectory inFolder{folder.path()};
    test::DiagnosticCapture log;
    CollationEngineConfiguration configuration;
};

TEST_F(ConfigurationFiles, TheLastValueHoldsAndStrangeLinesDoNotStopTheLoad) {
    test::writeFile("config.ini",
                    test::bytesOf(kAllButTwo + "jpeg_entropy:1\ncolour:5\njpeg_entropy:7.2\nmax_chunk_size:9"));
    ASSERT_TRUE(configuration.load("config.ini"));
    EXPECT_EQ(configuration.baseConfig(), "lists.txt");
    // The directive is given twice, 1 and then 7.2, and the later value replaces the earlier.
    EXPECT_EQ(configuration.directives()->getAs<double>("jpeg_entropy"), 7.2);
    // The file ends without a line break, and its last line still counts.
    EXPECT_EQ(configuration.directives()->getAs<int32_t>("max_chunk_size"), 9);
    EXPECT_EQ(log.text(), "Invalid configuration directive: 15\n");
}

TEST_F(ConfigurationFiles, EveryBadLineAndMissingDirectiveIsNamed) {
    // The space after the colon spoils the first line and "many" is no integer, so both directives
    // are reported twice: as a bad line and as missing.
    test::writeFile("config.ini", test::bytesOf(kAllButTwo + "jpeg_entropy: 7.2\nmax_chunk_size:many\n"));
    EXPECT_FALSE(configuration.load("config.ini"));
    EXPECT_EQ(configuration.directives(), nullptr);
    EXPECT_FALSE(configuration.load("absent.ini"));
    EXPECT_EQ(log.text(),
              "Error in configuration line: 14\n"
              "int cast exception in configuration directive\n"
              "Invalid configuration directive: 15\n"
              "Missing directive: jpeg_entropy\n"
              "Missing directive: max_chunk_size\n"
              "Cannot open base configuration file for oscar: absent.ini\n");
}

TEST_F(ConfigurationFiles, ASectionOfTheListFileRunsOnAcrossLines) {
    // "early" stands before any section and is dropped, as is what follows the $. The keyword
    // section goes on to the next line with "d", and a new section may open in the middle of a
    // line.
    test::writeFile("lists.txt", test::bytesOf("early\n[keyword] a, b $ c\r\n\td\n[oscar]\ne [dictionary] f"));
    ConfigurationReader reader;
    ASSERT_TRUE(reader.open("lists.txt"));
    EXPECT_THAT(reader.keywordFiles(), ElementsAre("a", "b", "d"));
    EXPECT_THAT(reader.oscarFiles(), ElementsAre("e"));
    EXPECT_THAT(reader.dictionaryFiles(), ElementsAre("f"));
    EXPECT_FALSE(reader.open(".")) << "a folder is no list";
}

}  // namespace
}  // namespace Reassembly
