#pragma once

#include <QByteArrayView>

namespace vantrel {

// Checks that bytes are one JSON text exactly as RFC 8259 defines it, before Qt's parser reads
// them: Qt's parser is looser (it takes numbers such as "2." or ".5", raw control characters
// and unknown escapes in strings, and rewrites what it cannot hold), so a document that only Qt
// accepts could read as something other than what it says and be saved back changed.
//
// Beyond the grammar the check refuses what could not be kept faithfully: malformed UTF-8, an
// escaped surrogate without its partner, a byte order mark, and nesting deeper than kMaxDepth.
// Safe on any input and from any thread.
namespace StrictJson {

inline constexpr int kMaxDepth = 512;

bool isValid(QByteArrayView text);
} // namespace StrictJson

} // namespace vantrel
