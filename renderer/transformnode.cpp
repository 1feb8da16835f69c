#include "transformnode.h"
