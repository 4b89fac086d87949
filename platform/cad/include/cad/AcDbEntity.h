#pragma once
// Entities: what every drawable object has (layer, colour, line type, line weight, visibility)
// and the protocol every kind answers (transform, extents, explode).
#include "CadApi.h"
#include <functional>
#include <vector>
#include "AcCmColor.h"
#include "AcDbExtents.h"
#include "AcDbFullSubentPath.h"
#include "AcDbObject.h"
#include "AcGiDrawable.h"
#include "AcGeMatrix3d.h"

class AcGePlane;
// The host's own parts that ask each kind of entity what it draws (forward: their headers are the
// host's internals).
class CadSelectionOutline;
struct CadSelectionShape;
struct CadCurveShape;
class CadEntityBoxes;
class CadDrawnExtents;
class CadCurveIntersector;

class KTN_CAD_API AcDbEntity : public AcDbObject, public AcGiDrawable {
 public:
  ACRX_DECLARE_MEMBERS(AcDbEntity)
  AcDbObjectId blockId() const { return ownerId(); }

  // The layer's name, a copy the caller frees with acad_free.
  ACHAR* layer() const;
  AcDbObjectId layerId() const { return m_layer; }
  Acad::ErrorStatus setLayer(const ACHAR* name, bool doSubents = true);
  Acad::ErrorStatus setLayer(AcDbObjectId id, bool doSubents = true);
  Adesk::UInt16 colorIndex() const { return m_color.colorIndex(); }
  Acad::ErrorStatus setColorIndex(Adesk::UInt16 c, bool doSubents = true);
  AcCmColor color() const { return m_color; }
  Acad::ErrorStatus setColor(const AcCmColor& c, bool doSubents = true);
  ACHAR* linetype() const;
  AcDbObjectId linetypeId() const { return m_linetype; }
  Acad::ErrorStatus setLinetype(const ACHAR* name, bool doSubents = true);
  Acad::ErrorStatus setLinetype(AcDbObjectId id, bool doSubents = true);
  double linetypeScale() const { return m_ltscale; }
  Acad::ErrorStatus setLinetypeScale(double s, bool doSubents = true);
  AcDb::LineWeight lineWeight() const { return m_lw; }
  Acad::ErrorStatus setLineWeight(AcDb::LineWeight w, bool doSubents = true);
  AcDb::Visibility visibility() const { return static_cast<AcDb::Visibility>(m_visible); }
  Acad::ErrorStatus setVisibility(AcDb::Visibility v, bool doSubents = true);
  // Layer, colour, line type and the rest from the database's current settings.
  void setDatabaseDefaults(AcDbDatabase* db = nullptr);
  // The database's current settings for what the caller has not set (a layer or line type of
  // another database counts as not set): what appending a new entity gives it.
  void setUnsetDatabaseDefaults(AcDbDatabase* db);
  Acad::ErrorStatus setPropertiesFrom(const AcDbEntity* other, bool doSubents = true);

  // Moves, turns, scales or mirrors the entity (its kind's subTransformBy) and, once that is
  // done, the world-space points, displacements, directions, distances and scale factors of its
  // extended data with it.
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m);
  virtual Acad::ErrorStatus getTransformedCopy(const AcGeMatrix3d& m, AcDbEntity*& ent) const;
  virtual Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const;
  // The extents of the entity carried by the matrix: those of a transformed copy, or the
  // corners of its extents carried over when it cannot be copied so.
  Acad::ErrorStatus geomExtentsBestFit(AcDbExtents& ext, const AcGeMatrix3d& parentXform = AcGeMatrix3d()) const;
  // New entities, not in a database, that together draw like this one.
  virtual Acad::ErrorStatus explode(AcDbVoidPtrArray& entities) const;
  // The points where this entity meets `other`, appended to `points`; `type` says which of the
  // two run on past their ends. Lines, rays, construction lines, arcs, circles, ellipses,
  // lightweight and 2D polylines, splines (followed by their chords) and, as this entity, block
  // references (their contents) answer; other kinds get
  // eNotApplicable and a null `other` eNullEntityPointer. The markers are not used.
  virtual Acad::ErrorStatus intersectWith(const AcDbEntity* other, AcDb::Intersect type, AcGePoint3dArray& points,
                                          Adesk::GsMarker thisGsMarker = 0, Adesk::GsMarker otherGsMarker = 0) const;
  // The same seen along the normal of `projPlane`: both are projected onto the plane, and each
  // point where the projections meet is given back on this entity.
  virtual Acad::ErrorStatus intersectWith(const AcDbEntity* other, AcDb::Intersect type, const AcGePlane& projPlane,
                                          AcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                          Adesk::GsMarker otherGsMarker = 0) const;

  Acad::ErrorStatus highlight(const AcDbFullSubentPath& path = AcDbFullSubentPath(), bool highlightAll = false) const;
  Acad::ErrorStatus unhighlight(const AcDbFullSubentPath& path = AcDbFullSubentPath(), bool highlightAll = false) const;
  bool isHighlighted() const;
  Acad::ErrorStatus draw();
  // Draws the entity into a draw context with its own colour and layer, as its kind's
  // subWorldDraw says (an invisible entity draws nothing).
  Adesk::Boolean worldDraw(AcGiWorldDraw* wd) override;
  void recordGraphicsModified(bool setModified = true) {}

  // What the box of the entity's drawing is found from (the drawing view's extents):
  //   kOwnExtents  its own extents: it draws lines, arcs and areas, never a text;
  //   kTexts       the glyphs of the texts it draws, and nothing else;
  //   kDrawn       its own extents and the glyphs of any text its drawing holds, found by drawing it.
  enum class DrawnBox : unsigned char { kOwnExtents, kTexts, kDrawn };
  // What the table of boxes kept between selections may keep of the entity's extents:
  //   kOwnData   they come from the entity's own data alone, kept while its slot is unchanged;
  //   kOwnShape  the same, and a block's entity of this kind is compared by its shape (boxShape),
  //              and measured ahead for the references to the block;
  //   kOther     they depend on more (a block, a style): measured each time.
  enum class KeptBox : unsigned char { kOther, kOwnData, kOwnShape };

 protected:
  // The entity's own graphics, once worldDraw has set its colour and layer. Every kind answers.
  virtual Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) = 0;
  // The entity's strokes as window and crossing selection see them, through `toDisplay`, drawn by
  // the outline's own means into `out`; `inherited` is the layer an entity on layer "0" stands on
  // inside a block (null outside blocks), `depth` how deep in blocks it is. Every kind answers.
  virtual void addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& toDisplay,
                                   AcDbObjectId inherited, int depth, CadSelectionShape& out) const = 0;
  virtual DrawnBox drawnBox() const = 0;
  virtual KeptBox keptBox() const = 0;
  // What a kOwnShape entity draws, as numbers: what its extents and its transformed copies'
  // extents are worked out from, without its layer, colour, line type or extended data. False (the
  // default) for a kind that gives none; such a kind in a block is compared by its version alone.
  virtual bool boxShape(std::vector<double>& out) const { return false; }
  // The straight and conic shapes intersectWith and the closest point of a curve work on; false
  // for a kind without them. Not answered (false) is the right default: only the kinds that are
  // lines, circles, ellipses or made of them have shapes, and the others get eNotApplicable.
  virtual bool curveShapes(std::vector<CadCurveShape>& out) const { return false; }

  friend class CadSelectionOutline;
  friend class CadEntityBoxes;
  friend class CadDrawnExtents;
  friend class CadCurveIntersector;

  // What transformBy does to the entity's own geometry; eNotApplicable for a kind that cannot be moved.
  virtual Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& m);
  // Calls `change` on each part the entity keeps with it that has a layer and colour of its own
  // (a 3D polyline's vertices, a reference's attributes); what the sub-entity forms of the
  // layer and colour setters reach.
  virtual void forEachSubent(const std::function<void(AcDbEntity&)>& change) {}

 private:
  AcDbObjectId m_layer, m_linetype;
  AcCmColor m_color;
  double m_ltscale = 1.0;
  AcDb::LineWeight m_lw = AcDb::kLnWtByLayer;
  // Its AcDb::Visibility in two bytes (a drawing's 16-bit group holds it), beside the byte below
  // in the room the line weight leaves: an entity is 8 bytes smaller, and a drawing holds
  // hundreds of thousands.
  short m_visible = AcDb::kVisible;
  // Which of layer, line type and colour were given (kLayerGiven...).
  unsigned char m_given = 0;
};

// Opens an entity; refuses other objects (eNotThatKindOfClass).
KTN_CAD_API Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& ent, AcDbObjectId id, AcDb::OpenMode mode,
                                                 bool openErased = false);
