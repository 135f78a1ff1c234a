// A core file that reaches up into the widgets: the check must refuse it.
#include "ui/form.h"
