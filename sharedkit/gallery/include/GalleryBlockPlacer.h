// CGalleryBlockPlacer: places a gallery item into the drawing again and again at the points the
// user picks, with the block following the cursor while its scale or its angle is given on
// screen, until the user answers anything but a point; "B" takes the last placement back (undo
// to its mark). Every placement reads the settings afresh (the dialog's fields).
#pragma once

#include <win/Platform.h>

#include <functional>

class CGalleryFolderReader;
class CDrawBlkRefPointMonitor;

class AFX_EXT_CLASS CGalleryBlockPlacer {
 public:
  struct Settings {
    bool bScaleOnScreen = true;
    bool bAngleOnScreen = false;
    bool bMirrorX = false;
    bool bMirrorY = false;
    double dScaleX = 1.0;  // may be negative: a mirrored reference's factor keeps its sign
    double dScaleY = 1.0;
    double dAngle = 0.0;   // degrees
  };

  CGalleryBlockPlacer(CGalleryFolderReader& reader, CDrawBlkRefPointMonitor& monitor);

  // Places the item (its path in the gallery); returns how many placements stay.
  int Place(LPCTSTR lpszItem, const std::function<Settings()>& readSettings);

 private:
  bool PlaceOnce(LPCTSTR lpszItem, const double (&point)[3], const Settings& settings);

  CGalleryFolderReader& m_reader;
  CDrawBlkRefPointMonitor& m_monitor;
};
