// Checks the page scripts' syntax at build time with WebKit's own JavaScript
// engine, so a script the engine would reject never builds into the app.
// Usage: check_syntax FILE... ; "@@NOW@@" stands for a number.
#include <jsc/jsc.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    int failures = 0;
    JSCContext* context = jsc_context_new();
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
            ++failures;
            continue;
        }
        std::ostringstream text;
        text << in.rdbuf();
        std::string source = text.str();
        for (std::size_t at; (at = source.find("@@NOW@@")) != std::string::npos;) source.replace(at, 7, "0");
        JSCException* exception = nullptr;
        if (jsc_context_check_syntax(context, source.c_str(), static_cast<gssize>(source.size()), JSC_CHECK_SYNTAX_MODE_SCRIPT,
                                     argv[i], 1, &exception) != JSC_CHECK_SYNTAX_RESULT_SUCCESS) {
            std::fprintf(stderr, "%s:%u: %s\n", argv[i], exception ? jsc_exception_get_line_number(exception) : 0,
                         exception ? jsc_exception_get_message(exception) : "syntax error");
            ++failures;
        }
        if (exception) g_object_unref(exception);
    }
    g_object_unref(context);
    return failures ? 1 : 0;
}
