#pragma once
// A view of the graphics system: a camera (position, target, up vector and the field it
// shows) over drawables added with a model, painted into its device's window.
//
// View coordinates have the camera at the origin, X to the right, Y up and Z toward the viewer.
// Device coordinates are the window's pixels, Y down. The field is widened along one axis to
// the viewport's proportions, so nothing is stretched.
//
// Drawables that are objects of a database are kept by id and opened when painted: one that is
// erased shows nothing, and one whose database ends is let go. Other drawables are kept as
// given and must outlive the view or be erased from it first.
#include "CadApi.h"
#include <vector>
#include <win/Types.h>
#include "AcDbObjectId.h"
#include "AcGeMatrix3d.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

// One primitive of the host's record of what is drawn.
struct CadPrimitive;

class AcDbDatabase;
class AcGiDrawable;
class AcGsDevice;
class AcGsModel;

// A rectangle of device pixels, both corners inside it.
struct AcGsDCRect {
  int left = 0, top = 0, right = -1, bottom = -1;
};

class KTN_CAD_API AcGsView {
 public:
  // Perspective views are drawn as parallel ones.
  enum Projection { kParallel = 0, kPerspective = 1 };

  AcGsView();
  AcGsView(const AcGsView&) = delete;
  AcGsView& operator=(const AcGsView&) = delete;
  virtual ~AcGsView();

  // Refused (false, nothing changed): a position on the target, an up vector of no length or
  // along the direction looked in, a field that is not finite and positive.
  bool setView(const AcGePoint3d& position, const AcGePoint3d& target, const AcGeVector3d& upVector, double fieldWidth,
               double fieldHeight, Projection projection = kParallel);
  AcGePoint3d position() const { return m_position; }
  AcGePoint3d target() const { return m_target; }
  // At right angles to the direction looked in, of unit length.
  AcGeVector3d upVector() const { return m_up; }
  double fieldWidth() const { return m_fieldWidth; }
  double fieldHeight() const { return m_fieldHeight; }
  bool isPerspective() const { return m_projection == kPerspective; }

  // Drawables: refused when null, without a model or already shown.
  bool add(AcGiDrawable* drawable, AcGsModel* model);
  bool erase(AcGiDrawable* drawable);
  void eraseAll();
  int numDrawables() const { return static_cast<int>(m_items.size()); }

  // Camera moves. dolly moves position and target by a vector of view coordinates; roll turns
  // the up vector about the direction looked in; orbit turns the camera about the target, by
  // xAngle across the screen (about the view's Y axis), then by yAngle up it (about the view's
  // X axis); zoom shows the field divided
  // by the factor. Angles and vectors that are not finite, and factors that are not positive,
  // change nothing.
  void dolly(const AcGeVector3d& v);
  void dolly(double x, double y, double z) { dolly(AcGeVector3d(x, y, z)); }
  void roll(double angle);
  void orbit(double xAngle, double yAngle);
  void zoom(double factor);

  void invalidate() { m_valid = false; }
  bool isValid() const { return m_valid; }
  // Paints the view into its device's window when it is not valid.
  void update();
  // Paints the view into a device context at its viewport.
  void paint(HDC dc);

  AcGsDevice* device() const { return m_device; }
  // The device's client area (empty without a device or before it is sized).
  void getViewport(AcGsDCRect& rect) const;
  // World to view coordinates.
  AcGeMatrix3d viewingMatrix() const;
  // View coordinates to normalised coordinates (-1..1 across the field as widened).
  AcGeMatrix3d projectionMatrix() const;
  // Normalised coordinates to device pixels of the viewport.
  AcGeMatrix3d screenMatrix() const;
  // World to device pixels: screen x projection x viewing.
  AcGeMatrix3d worldToDeviceMatrix() const;

  // What the drawables show now, in world coordinates.
  std::vector<CadPrimitive> primitives() const;

  // Graphics-system side.
  void attachDevice(AcGsDevice* device) { m_device = device; }
  void releaseDatabase(AcDbDatabase* db);
  void releaseModel(AcGsModel* model);

 private:
  struct Item {
    AcGiDrawable* drawable = nullptr;  // not a database object
    AcDbObjectId id;                   // a database object
    AcGsModel* model = nullptr;
  };
  bool fieldForViewport(double& width, double& height) const;
  AcGeVector3d xAxis() const;
  AcGeVector3d zAxis() const;
  AcDbDatabase* firstDatabase() const;

  AcGePoint3d m_position{0, 0, 1};
  AcGePoint3d m_target;
  AcGeVector3d m_up = AcGeVector3d::kYAxis;
  double m_fieldWidth = 1, m_fieldHeight = 1;
  Projection m_projection = kParallel;
  std::vector<Item> m_items;
  AcGsDevice* m_device = nullptr;
  bool m_valid = false;
};
