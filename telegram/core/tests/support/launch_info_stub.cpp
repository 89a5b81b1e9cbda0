// The launch model's constructor and destructor for tests built before the launch model's own
// source is linked in; the library's definitions take precedence once present.
#include "launch_info.h"

__attribute__((weak)) launch_info::launch_info() = default;
__attribute__((weak)) launch_info::~launch_info() = default;
