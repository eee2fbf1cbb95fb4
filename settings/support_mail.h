// The support mail of the root page: a mail to the support address with the
// preference file and the list of installed packages attached, so that a
// problem report carries the user's configuration. The package list is the
// output of the host's "/usr/bin/dpkg -l", read off the main thread within 10
// seconds and 16 MiB, never kept in a file; the mail is presented when it is
// ready, if the page is still on screen. An attachment that cannot be read is
// left out. Without a mail account nothing happens. Settings app main thread.
#pragma once

#include <cstddef>

#include "settings/selectors.h"

namespace rousa {

inline constexpr const char* kSupportAddress = "support@quillory.net";
inline constexpr const char* kSupportSubject = "Rousa 2";
inline constexpr double kPackageListTimeLimit = 10.0;
inline constexpr std::size_t kPackageListSizeLimit = 16 << 20;

// Rousa2ListController's supportClicked: and its mail delegate callback.
void supportClicked(id self, id sender);
void mailComposeControllerDidFinish(id self, id controller, long long result, Value error);

}  // namespace rousa
