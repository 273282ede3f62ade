#pragma once

#include "Model.h"

namespace tessark::shell {

using settings::gameSubfolder;

} // namespace tessark::shell
