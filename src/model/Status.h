#pragma once

#include <QString>

#include <utility>

namespace vantrel {

// The outcome of reading or writing outside data: success, or a failure with the reason in
// words a person can read ("No space left on device", "not a regular file", "the image is
// larger than 256 megapixels"). The engine puts the reason in the alert it asks the widgets
// to show, so it is a phrase, not a code.
struct Status {
    bool ok = true;
    QString reason; // empty when ok

    static Status success() { return {}; }
    static Status failure(QString why) { return {false, std::move(why)}; }
    explicit operator bool() const { return ok; }
};

} // namespace vantrel
