#include "backgroundnode.h"
