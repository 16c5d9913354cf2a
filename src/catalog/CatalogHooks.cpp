#include "catalog/CatalogHooks.hpp"

namespace catalog {
CatalogHooks Hooks;
} // namespace catalog
