#include "utils/Diagnostics.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace Reassembly {
namespace {

std::mutex sinkLock;
DiagnosticSink currentSink;

}  // namespace

DiagnosticSink setDiagnosticSink(DiagnosticSink sink) {
    const std::lock_guard guard(sinkLock);
    return std::exchange(currentSink, std::move(sink));
}

void detail::writeLine(Channel channel, std::string line) {
    const std::lock_guard guard(sinkLock);
    if (currentSink) return currentSink(line);

    std::FILE* stream = channel == Channel::StandardError ? stderr : stdout;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
}

}  // namespace Reassembly
