#include "quadnode.h"
