#pragma once
// Reads one drawing's DXF text into a database: the sections in order, each record through the
// reader of its kind (looked up by name in DxfKindRegistry), then the names the records gave
// resolved to ids. One instance per drawing: it holds all the reading's state.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "DxfModels.h"
#include "DxfRecord.h"
#include "DxfTableKind.h"
#include "DxfTags.h"
#include "DxfTextDecoder.h"
#include "cad/AcDbDatabase.h"
#include "cad/AcDbEntities.h"
#include "cad/CadKeptGroups.h"

class DxfDrawingReader {
 public:
  DxfDrawingReader(AcDbDatabase* db, std::string_view text) : m_db(db), m_text(text) {}

  // Cuts the text into groups; false, with the line and reason, for a text that is not a whole
  // drawing. Recovering, what cannot be read is left out and listed in skipped.
  // A large text read strictly may be cut on a thread of its own while run() reads it: a fault
  // found in it is then told by run() (CutRefused).
  bool tokenize(std::wstring& error, bool recover = false, std::vector<std::wstring>* skipped = nullptr) {
    return m_tags.startRead(m_text, recover, error, skipped);
  }
  // The text is the reader's own (a file read or mapped for it), whose pages read already may be
  // given back.
  void setTextReleasable(bool releasable) { m_tags.setTextReleasable(releasable); }
  // Runs then once the text is cut (see DxfTags::whenCut).
  void whenCut(std::function<void()> then) { m_tags.whenCut(std::move(then)); }
  // Replaces the database's content with the drawing's. Throws HandlesSpent when an object the
  // drawing needs has no handle to take: the largest handle is taken (by the drawing's records
  // or its $HANDSEED), and the database is left holding part of the drawing.
  void run();
  struct HandlesSpent {};
  // The text cut while it was read was not a whole drawing: why, with its line, as tokenize()
  // would have told it. The database holds part of the drawing.
  struct CutRefused {
    std::wstring error;
  };

  // Names the drawing gave that a table cannot hold, and what they became, one line each.
  const std::vector<std::wstring>& notes() const { return m_notes; }

  // ---- for the kinds' readers
  AcDbDatabase* database() const { return m_db; }
  std::wstring text(std::string_view s) const { return m_decoder.decode(s); }
  // The same for a value many records may repeat (a label, a mark): a short one is decoded once
  // for them all. Valid until the next call.
  const std::wstring& repeatedText(std::string_view s);
  // The object a handle names (a slot made for it when not read yet); null for a null handle.
  AcDbObjectId idFor(std::string_view handle);
  // The record at the reading position is "0 <type>".
  bool at(std::string_view type) const { return m_tags.isStart(m_pos, type); }
  // The record at the reading position, split; the position moves past it.
  DxfRecord nextRecord();
  // Moves past the next record of that type, stopping at the end of the section or block.
  void skipTo(std::string_view type);
  // One value from tags[i] of count (a point takes its y and z), as a resbuf; null for a code
  // without a value. Moves i past the tags it took.
  resbuf* readValue(const DxfTag* tags, size_t count, size_t& i);
  // The same into r (its rbnext untouched); a text goes to text and binary bytes to bytes, for
  // the caller to point r at. False for a code without a value.
  bool fillValue(const DxfTag* tags, size_t count, size_t& i, resbuf& r, std::wstring& text, std::string& bytes);
  // An entity's common properties, then the entity stored under the record's handle.
  void applyCommon(AcDbEntity* e, const DxfRecord::Common& c);
  AcDbObjectId store(AcDbObject* obj, const DxfRecord::Common& c);
  // Adds an object under the next handle (HandlesSpent when there is none).
  AcDbObjectId addNew(AcDbObject* obj);
  // What of the record the kind does not interpret (all of it without a kind), with the
  // record's reactors; null when nothing is left over.
  CadKeptGroupsPtr kept(const DxfRecord& r, const DxfModels* kind) const;
  // Some own group of the record is one the kind does not interpret.
  static bool keepsAny(const DxfRecord& r, const DxfModels& kind);
  // A record written with an object (a block's begin and end, a vertex): its type, handle and
  // what the kind does not interpret.
  CadKeptGroups::Record keptRecord(const DxfRecord& r, const DxfModels* kind) const;
  // Appends such records to what is kept of the object.
  void keepRecords(AcDbObject* obj, std::vector<CadKeptGroups::Record> records);
  // The record at the reading position as it stands, for one kept whole; the position moves past it.
  CadKeptGroups::Record rawRecord();
  // A true colour the record gave, as the nearest index colour (the change listed); else the
  // index colour it gave.
  int indexColor(const DxfRecord& r, const wchar_t* what);

  // Names resolved once the whole drawing is read.
  void laterLayerLinetype(AcDbLayerTableRecord* l, std::wstring name) { m_layerLtypes.push_back({l, std::move(name)}); }
  void laterTextStyle(AcDbEntity* e, std::wstring name) { m_styles.push_back({e, laterName(std::move(name))}); }
  void laterBlock(AcDbBlockReference* b, std::wstring name) { m_inserts.push_back({b, laterName(std::move(name))}); }
  // The same for the name the record's first group of the code gives (none: an empty name),
  // given at once when the table already holds it.
  void laterTextStyle(AcDbEntity* e, const DxfRecord& r, int code);
  void laterBlock(AcDbBlockReference* b, const DxfRecord& r, int code);
  void laterDimension(AcDbDimension* d, std::wstring style, std::wstring block) {
    m_dims.push_back({d, std::move(style), std::move(block)});
  }
  void laterLeaderStyle(AcDbLeader* l, std::wstring style) { m_leaders.push_back({l, std::move(style)}); }
  void laterGroupMember(AcDbGroup* g, AcDbObjectId id) { m_groupMembers.push_back({g, id}); }

 private:
  // A record's tags from the tag range [begin, end) of the text.
  DxfRecord split(std::string_view type, size_t begin, size_t end);
  // Moves the reading position past the record there.
  void skipRecord();
  // Group i ends the section read: its ENDSEC, or (in a drawing read recovering) the next
  // section or the end of the drawing.
  bool sectionEnds(size_t i) const;
  // Past the ENDSEC at i, or at i when the section was cut short.
  size_t endOfSection(size_t i) const;
  size_t skipSection(size_t i) const;
  size_t header(size_t i);
  size_t tables(size_t i);
  void record(const DxfRecord& r, AcDbSymbolTable* table, AcDbObjectId tid);
  size_t blocks(size_t i);
  AcDbBlockTable* blockTable();
  AcDbObjectId blockNamed(const std::wstring& name);
  AcDbObjectId layerNamed(const std::wstring& name);
  // Reads entities up to ENDSEC (or ENDBLK inside a block) into the block (model space when null).
  size_t entities(size_t i, AcDbObjectId block, bool inBlock = false);
  void entity(AcDbObjectId block);
  size_t objects(size_t i);
  // The name a record of the table's slot is known by: its own, or, when the table cannot hold
  // that name (a character names may not have, often one its code page could not give), a
  // readable one without it, unique in the table. The change is noted once.
  const std::wstring& usableName(int slot, const std::wstring& name, std::string_view kind);
  // The name a record given by the drawing under name was stored under.
  const std::wstring& storedName(int slot, const std::wstring& name) const;
  size_t classes(size_t i);
  // A section the host has no reader for, kept whole (from its SECTION record to ENDSEC).
  size_t keptSection(size_t i);
  void finish();
  // Gives the records kept beside the objects handles of their own (see the definition).
  void renumberKeptRecords();
  // The object is given records of its own to keep (a block's begin and end, a polyline's
  // vertices): noted by its slot's added number, so that renumberKeptRecords looks at the slots
  // of those alone, not at every object of the drawing. One not yet stored makes it look at all.
  void noteHoldsRecords(const AcDbObject* obj);
  std::vector<bool> m_holdsRecords;
  bool m_recordsOnUnstored = false;
  // Lists what the drawing held that the version the host writes cannot.
  void noteDropped(const DxfRecord& r, const wchar_t* what);

  AcDbDatabase* m_db;
  std::string_view m_text;
  DxfTags m_tags;
  // The cut on its thread waited for (once), and the fault it ended at (empty: cut whole).
  bool settleCut();
  bool m_cutSettled = true;
  // No record with a handle takes fewer bytes ("  0\nLINE\n  5\n1F\n" and a group or two).
  static constexpr uint64_t kLeastRecordBytes = 24;
  std::wstring m_cutFault;
  DxfTextDecoder m_decoder;
  size_t m_pos = 0;
  AcDbObjectId m_tables[DxfTableKind::kSlotCount];
  AcDbObjectId m_nod;
  // What a TABLE record holds beyond its name and count.
  class TableHead : public DxfModels {
   public:
    bool models(const DxfRecord&, const DxfTag& t) const override { return t.code == 2 || t.code == 70; }
  };
  TableHead m_tableHead;
  // The ENDBLK record last read.
  CadKeptGroups::Record m_endBlock;
  AcDbHandle m_seed;
  std::map<std::wstring, AcDbObjectId> m_layerCache;
  std::map<std::wstring, std::wstring> m_renamed[DxfTableKind::kSlotCount];
  // The names given in place of unusable ones, per table.
  std::set<std::wstring> m_givenNames[DxfTableKind::kSlotCount];
  std::vector<std::wstring> m_notes;
  // A record's extended data as it is read, before it is laid out in one block (reused).
  std::vector<resbuf> m_xdataNodes;
  std::vector<std::wstring> m_xdataTexts;
  std::vector<std::string> m_xdataBytes;
  std::vector<std::pair<AcDbLayerTableRecord*, std::wstring>> m_layerLtypes;
  // The names entities give (a drawing's many entities name few styles and line types): each
  // held once, the entities waiting for them by number.
  uint32_t laterName(std::wstring name);
  // By the name's text as it stands in the drawing: each text decoded once.
  uint32_t laterNameIn(const DxfRecord& r, int code);
  std::vector<std::wstring> m_laterNames;
  // The record a later name gives in the table of the slot now; null when it holds none yet.
  // A record found stays the one the name gives: a table's records are only added to, and a
  // name's stored name does not change once it has one. No text style named is "Standard".
  AcDbObjectId namedNow(int slot, uint32_t number);
  // For each later name, the block and the text style it was last found to give.
  std::vector<AcDbObjectId> m_blocksNow, m_stylesNow;
  std::map<std::wstring, uint32_t> m_laterNumbers;
  std::vector<std::pair<AcDbEntity*, uint32_t>> m_entLtypes, m_styles;
  std::vector<std::pair<AcDbBlockReference*, uint32_t>> m_inserts;
  struct DimFix {
    AcDbDimension* dim;
    std::wstring style, block;
  };
  std::vector<DimFix> m_dims;
  std::vector<std::pair<AcDbLeader*, std::wstring>> m_leaders;
  std::vector<std::pair<AcDbGroup*, AcDbObjectId>> m_groupMembers;
  uint64_t m_maxHandle = 0;
  // The layer names records gave, as they stand in the text, decoded; the one given last.
  const std::wstring& layerText(std::string_view raw);
  struct RawHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  std::unordered_map<std::string, std::wstring, RawHash, std::equal_to<>> m_layerTexts;
  // The numbers of the later names by their text in the drawing; the one of no name (-1: none yet).
  std::unordered_map<std::string, uint32_t, RawHash, std::equal_to<>> m_laterRaw;
  int64_t m_laterNoName = -1;
  // The short texts decoded so far, up to a bound; a text past it goes through m_oneText.
  static constexpr size_t kRepeatedTexts = 4096, kRepeatedTextBytes = 64;
  std::unordered_map<std::string, std::wstring, RawHash, std::equal_to<>> m_repeatedTexts;
  std::wstring m_oneText;
  std::string_view m_layerRaw;
  const std::wstring* m_layerText = nullptr;
  // The model and paper space, once an entity of the section has named each.
  AcDbObjectId m_spaces[2];
  // The drawing's "ByLayer" line type once its table holds it (null before), given to each
  // entity that names none; whether any entity was read before it was there.
  AcDbObjectId byLayerNow();
  AcDbObjectId m_byLayer;
  bool m_byLayerSought = false, m_withoutLinetype = false;
  // The layer an entity was given last, and the name (held in m_layerTexts) it was named by.
  AcDbObjectId m_lastLayer;
  const std::wstring* m_lastLayerName = nullptr;
  // The layer each of those names (null: none) gave.
  std::unordered_map<const std::wstring*, AcDbObjectId> m_layerIds;
  // The handle idFor looked up last, and its object (0: none yet).
  uint64_t m_lastHandle = 0;
  AcDbObjectId m_lastId;
};
