#pragma once

#include <glib-object.h>

#include <memory>

namespace velmora::desktop {

struct GObjectUnref {
  void operator()(void* object) const {
    if (object != nullptr) {
      g_object_unref(object);
    }
  }
};

// Owns one reference to a GObject (Pango layouts, contexts and font maps).
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

}  // namespace velmora::desktop
