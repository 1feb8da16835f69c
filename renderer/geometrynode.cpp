#include "geometrynode.h"
