// The keyed data tree; filled in with its class.
#include "storage/oxlindp_export.h"
