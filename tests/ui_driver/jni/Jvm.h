#pragma once

#include <string>

#include "support/ExifBuilder.h"
#include "support/Photos.h"
#include "support/Shell.h"

// What the tests that start a JVM share.

namespace Reassembly::test {

/// Goes before a command that starts a JVM, so that it can load this build's library. The JVM uses SIGSEGV itself
/// and frees nothing when it exits.
inline const std::string kJvmEnvironment =
    "LD_PRELOAD='" CORVANE_JVM_PRELOAD "' ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1 ";

/// A different 640 x 480 photo for each number, with a thumbnail and the Exif dates that WholeRun.java expects.
inline Bytes cameraPhoto(int number) {
    const auto source = scoringPhotos()[number % 6];
    const int left = number / 6 * 64;
    return withExif(encodeJpeg(cropPhoto(source, {640, 480, left, 0}, 4), "-quality 95"),
                    {.dateTime = "2021:03:04 05:06:07",
                     .dateTimeOriginal = "\xFF\xC0 2020:01:02",
                     .thumbnail = encodeJpeg(cropPhoto(source, {160, 120, left / 4, 0}, 1))});
}

}  // namespace Reassembly::test
