// GDI+ as the client's skins use it.
#pragma once

#include <ui/GdiPlusTypes.h>
#include <ui/GdiPlusImage.h>
#include <ui/GdiPlusBrush.h>
#include <ui/GdiPlusFont.h>
#include <ui/GdiPlusGraphics.h>
