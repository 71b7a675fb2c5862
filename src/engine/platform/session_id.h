#pragma once
#include <string>

namespace kb {

/// 32 random hexadecimal digits naming one run of a service.
std::string NewSessionId();

} // namespace kb
