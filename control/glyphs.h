// The toolbar's pictures.
#pragma once

#include "control/bitmap.h"

namespace tamsel::control {

enum class Picture { Printer, ListPage, GridQqq, GridMf, Info, Contours, Areas, Triangle };

// A fresh copy of the picture, named "design".
Bitmap LoadPicture(Picture picture);

}  // namespace tamsel::control
