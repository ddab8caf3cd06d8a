#include "utils/FileTypeTable.h"

#include <utility>

namespace Reassembly {
namespace {

using enum FileType;

constexpr std::pair<FileType, std::string_view> kExtensions[] = {
    {Bmp, "bmp"},       {Doc, "doc"},         {Ppt, "ppt"},   {Xls, "xls"},   {Office, "office"}, {Wab, "wab"},
    {Dbx, "dbx"},       {Eml, "eml"},         {Pdf, "pdf"},   {Rtf, "rtf"},   {Jpeg, "jpg"},      {Zip, "zip"},
    {Exe, "exe"},       {Avi, "avi"},         {Mp3, "mp3"},   {Gif, "gif"},   {Wmav, "wmav"},     {Mov, "mov"},
    {Html, "html"},     {Gz, "gz"},           {Mbox, "mbox"}, {Mp4, "mp4"},   {Mpg, "mpg"},       {Flv, "flv"},
    {Wmv, "wmv"},       {Png, "png"},         {Crw, "crw"},   {Cr2, "cr2"},   {Nef, "nef"},       {Orf, "orf"},
    {Mrw, "mrw"},       {Raf, "raf"},         {Tiff, "tiff"}, {Dng, "dng"},   {Arw, "arw"},       {Srf, "srf"},
    {Sr2, "sr2"},       {Pef, "pef"},         {X3f, "x3f"},   {Tga, "tga"},   {Psd, "psd"},       {Erf, "erf"},
    {Unused, "unused"}, {Unknown, "unknown"}, {Docx, "docx"}, {Pptx, "pptx"}, {Xlsx, "xlsx"},     {Db, "db"},
    {SevenZip, "7z"},   {Rar, "rar"},         {Msg, "msg"},
};

}  // namespace

std::string_view FileTypeTable::getExtension(FileType type) {
    for (const auto& [id, extension] : kExtensions) {
        if (id == type) return extension;
    }
    return "_WARNING_ FileType Unknown";
}

}  // namespace Reassembly
