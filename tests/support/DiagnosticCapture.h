#pragma once

#include <string>

#include "utils/Diagnostics.h"

namespace Reassembly::test {

/// Collects the diagnostic lines while it lives.
class DiagnosticCapture {
public:
    DiagnosticCapture() = default;
    DiagnosticCapture(const DiagnosticCapture&) = delete;
    DiagnosticCapture& operator=(const DiagnosticCapture&) = delete;
    ~DiagnosticCapture() { setDiagnosticSink(std::move(former_)); }

    /// All lines so far, each with its line end.
    [[nodiscard]] const std::string& text() const { return text_; }
    [[nodiscard]] bool contains(std::string_view part) const { return text_.find(part) != std::string::npos; }

private:
    std::string text_;
    DiagnosticSink former_ = setDiagnosticSink([this](std::string_view line) { (text_ += line) += '\n'; });
};

}  // namespace Reassembly::test
