#pragma once
// The program's boxes (line edits, memo boxes, combo boxes) as a record source binds them.

#include "core/boxaccess.h"

const BoxAccess &widgetBoxes();
