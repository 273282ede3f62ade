#pragma once

#include "settings/Model.h"

namespace tessark::shell {

using settings::gameSubfolder;

} // namespace tessark::shell
