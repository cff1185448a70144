/*
 * Supplies the fixed screen measurements, taken from an environment variable or from built-in
 * defaults. The first request for the current screen parses the setting and stores the result for
 * the rest of the process; later requests, including those for plain device capabilities, read
 * that stored copy. Parsing accepts all five numbers or none, so a bad setting never mixes with
 * the defaults.
 */
#include "platform/screen_metrics.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace pagemoor {

int DeviceCaps::Get(DeviceCap cap) const {
    switch (cap) {
    case DeviceCap::HorzRes:
        return horzRes;
    case DeviceCap::VertRes:
        return vertRes;
    case DeviceCap::HorzSize:
        return horzSize;
    case DeviceCap::VertSize:
        return vertSize;
    case DeviceCap::LogPixelsY:
        return logPixelsY;
    }
    return 0;
}

DeviceCaps DeviceCaps::Screen() {
    // Copies just the DeviceCaps base; ScreenMetrics adds no fields, so nothing is lost.
    return ScreenMetrics::Current();
}

Result<ScreenMetrics> ParseScreenMetrics(std::string_view text) {
    int values[5] = {};
    std::size_t count = 0;
    while (true) {
        const auto comma = text.find(',');
        std::string_view field = text.substr(0, comma);
        while (!field.empty() && field.front() == ' ') {
            field.remove_prefix(1);
        }
        while (!field.empty() && field.back() == ' ') {
            field.remove_suffix(1);
        }
        // Must come before the store below, which would otherwise write past values[4]. A trailing
        // comma after five numbers also ends here, as an empty sixth field.
        if (count == 5) {
            return Status::Failure("expected five numbers, got more");
        }
        int value = 0;
        // from_chars reports numbers too large for int through ec, and stops early on text such as
        // "96dpi", which the comparison of `end` catches. It takes no leading "+".
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
        if (field.empty() || ec != std::errc() || end != field.data() + field.size() ||
            value <= 0) {
            return Status::Failure("\"" + std::string(field) + "\" is not a positive whole number");
        }
        values[count++] = value;
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    if (count != 5) {
        return Status::Failure("expected five numbers, got " + std::to_string(count));
    }
    return ScreenMetrics{values[0], values[1], values[2], values[3], values[4]};
}

ScreenMetrics ScreenMetrics::FromSetting(const char* value, std::FILE* messages) {
    ScreenMetrics metrics;
    // Unset is silent, but a variable set to an empty string goes on to the parser and is reported
    // as invalid.
    if (value == nullptr) {
        return metrics;
    }
    const Result<ScreenMetrics> parsed = ParseScreenMetrics(value);
    if (parsed) {
        return *parsed;
    }
    if (messages != nullptr) {
        std::fprintf(messages,
                     "pagemoor: ignoring PAGEMOOR_SCREEN=\"%s\": %s; it takes "
                     "\"HORZRES,VERTRES,HORZSIZE,VERTSIZE,LOGPIXELSY\", for example "
                     "\"1024,768,320,240,96\"\n",
                     value, parsed.message().c_str());
    }
    return metrics;
}

const ScreenMetrics& ScreenMetrics::Current() {
    // Read once, so that a bad value is reported once and every drawing agrees on one screen.
    static const ScreenMetrics current = FromSetting(std::getenv("PAGEMOOR_SCREEN"), stderr);
    return current;
}

}  // namespace pagemoor
