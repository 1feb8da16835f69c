#include "basic3dscene.h"
