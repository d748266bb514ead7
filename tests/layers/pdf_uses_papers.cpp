// The page writer must not see the papers drawn through it: compiled against
// the page writer's include tree, this include is not found.
#include "papers/papers.h"
