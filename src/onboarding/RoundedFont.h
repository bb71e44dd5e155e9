#pragma once
// The first-run window draws its titles in the brand's rounded type.
#include "mascot/RoundedFont.h"
