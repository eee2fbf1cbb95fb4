/*
 * Turns fault text of the form kind or kind:argument into a Fault, checking the argument's range
 * for each kind.
 */
#include "tools/ad-server/fault.h"

namespace rousa::adserver {

// On any unknown kind or bad argument it returns false and leaves fault as it was.
bool parseFault(const std::string& text, Fault& fault) {
    std::string kind = text.substr(0, text.find(':'));
    std::string argument = text.find(':') == std::string::npos ? "" : text.substr(text.find(':') + 1);
    auto number = [&](double& value) {
        try {
            size_t used = 0;
            value = std::stod(argument, &used);
            // The whole argument must be a number of at least zero: "3x", "-1" and an empty
            // argument all fail.
            return used == argument.size() && value >= 0;
        } catch (...) {
            return false;
        }
    };
    double value = 0;
    // Numbers are cut to whole numbers where a count is needed: "status:404.9" gives status 404.
    if (kind == "delay" && number(value)) fault = Fault::delay(value);
    else if (kind == "status" && number(value) && value >= 100 && value < 600) fault = Fault::withStatus(static_cast<int>(value));
    else if (kind == "redirect" && number(value) && value >= 1 && value <= 20) fault = Fault::redirect(static_cast<int>(value));
    else if ((kind == "huge" || kind == "huge-chunked") && number(value) && value > 0 && value <= 4096)
        fault = Fault::huge(value, kind == "huge-chunked");
    else if (kind == "truncate" && argument.empty()) fault = Fault::truncate();
    else if (kind == "garbage" && argument.empty()) fault = Fault::garbage();
    else if (kind == "drop" && argument.empty()) fault = Fault::drop();
    else return false;
    return true;
}

}  // namespace rousa::adserver
