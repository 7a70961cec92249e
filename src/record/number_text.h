// The number text writers belong to the text folder; this name includes them.
#pragma once

#include "text/number_text.h"
