#include "rendernode.h"
