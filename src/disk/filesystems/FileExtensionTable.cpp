#include "disk/filesystems/FileExtensionTable.h"

#include <boost/regex.hpp>
#include <string>
#include <vector>

#include "utils/zq_strings.h"

namespace Reassembly {
namespace {

using enum FileType;

/// The first match wins. Only "gzip" matches two, which is why Gz stands before Zip.
constexpr std::pair<FileType, const char*> kEndings[] = {
    {Bmp, "([bB][mM][pP])$"},       {Doc, "([dD][oO][cC])$"},
    {Ppt, "([pP][pP][tT])$"},       {Xls, "([xX][lL][sS])$"},
    {Wab, "([pP][sS][tT])$"},       {Pdf, "([pP][dD][fF])$"},
    {Rtf, "([rR][tT][fF])$"},       {Jpeg, "([jJ][pP][eE]?[gG])$"},
    {Gz, "([gG][zZ]([iI][pP])?)$"}, {Zip, "([zZ][iI][pP])$"},
    {Exe, "([eE][xX][eE])$"},       {Mp3, "([mM][pP][3])$"},
    {Gif, "([gG][iI][fF][fF]?)$"},  {Wmav, "([wW][mM][aA][vV])$"},
    {Mov, "([mM][oO][vV])$"},       {Html, "([hH][tT][mM][lL]?)$"},
    {Mp4, "([mM][pP][4])$"},        {Mpg, "([mM][pP][gG])$"},
    {Wmv, "([wW][mM][vV])$"},       {Png, "([pP][nN][gG])$"},
    {Crw, "([cC][rR][wW])$"},       {Cr2, "([cC][rR][2])$"},
    {Nef, "([nN][eE][fF])$"},       {Orf, "([oO][rR][fF])$"},
    {Mrw, "([mM][rR][wW])$"},       {Raf, "([rR][aA][fF])$"},
    {Tiff, "([tT][iI][fF][fF]?)$"}, {Dng, "([dD][nN][gG])$"},
    {Arw, "([aA][rR][wW])$"},       {Srf, "([sS][rR][fF])$"},
    {Sr2, "([sS][rR][2])$"},        {Pef, "([pP][eE][fF])$"},
    {X3f, "([xX][3][fF])$"},        {Tga, "([tT][gG][aA])$"},
    {Psd, "([pP][sS][dD])$"},       {Erf, "([eE][rR][fF])$"},
    {Docx, "([dD][oO][cC][xX])$"},  {Pptx, "([pP][pP][tT][xX])$"},
    {Xlsx, "([xX][lL][sS][xX])$"},  {Db, "([dD][bB])$"},
    {SevenZip, "([7][zZ])$"},       {Rar, "([rR][aA][rR])$"},
    {Msg, "([mM][sS][gG])$"},
};

/// No ending is longer, so this many characters and one before them decide the type.
constexpr size_t kLongestEnding = 4;

const std::vector<std::pair<FileType, boost::regex>>& expressions() {
    static const auto compiled = [] {
        std::vector<std::pair<FileType, boost::regex>> all;
        for (const auto& [type, ending] : kEndings) all.emplace_back(type, std::string("^.+") + ending);
        return all;
    }();
    return compiled;
}

}  // namespace

FileType FileExtensionTable::getFileType(std::u16string_view name) {
    name = name.substr(0, name.find_last_not_of(u'\0') + 1);
    if (name.size() > kLongestEnding + 1) name = name.substr(name.size() - kLongestEnding - 1);

    // The endings are ASCII, so any other character may stand for all that are not.
    std::string tail;
    for (const char16_t unit : name) tail += unit < 0x80 ? static_cast<char>(unit) : '?';

    for (const auto& [type, expression] : expressions()) {
        if (boost::regex_match(tail, expression)) return type;
    }
    return Unknown;
}

FileType FileExtensionTable::getFileType(std::string_view name) {
    return getFileType(zq_strings::toWide(name));
}

}  // namespace Reassembly
