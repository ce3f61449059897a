// A key for each component class: one address per class in the program, so "is this component
// exactly of class T" is a pointer comparison rather than a comparison of type names.
#pragma once

namespace tj {

// Never written; only its address is used. Not const, so no constant merging can give two
// classes the same address.
template <class T>
inline char kComponentClassKey = 0;

}  // namespace tj
