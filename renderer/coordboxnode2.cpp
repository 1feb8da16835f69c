#include "coordboxnode2.h"
