/*
 * Parses the tile-map text and implements a scriptable grid object that keeps drawn tiles and
 * collision cells in step. A file goes through ReadTileMapFile to ParseTileMapText, which checks
 * the whole text, and then to ApplyTileMapText, which writes animations into the bank and cells
 * into the map. The cell setters and getters pass coordinates through Clamp, which also answers
 * false while no node exists, and the script methods forward to them. map_ receives a new node
 * only through SetMapNode, so the scene node's children follow it. Save and Load share one field
 * order and must change together.
 */
#include "tavrin/Tavrin_TileMap.h"

#include "tavrin/Tavrin_ScriptClasses.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <lua.hpp>

#include "collision/Collision_TileMap.h"
#include "core/Core_ContentFault.h"
#include "core/Core_File.h"
#include "core/Core_TextCursor.h"
#include "engine/Engine_RenderingApplication.h"
#include "tavrin/Tavrin_ResourcePath.h"
#include "tavrin/Tavrin_ScriptArgs.h"
#include "tavrin/Tavrin_ScriptClone.h"
#include "script/Lua_MethodArgs.h"
#include "tavrin/Tavrin_ScriptFaces.h"

namespace Tavrin {

TAV_IMPLEMENT_CLASS(TileMap, "Tavrin::TileMap")

// --- the tile-map text ---

namespace {

// The longest 32-bit number, -2147483648, has 11 characters, so it fits either width.
constexpr std::size_t kNumberField = 12;
constexpr std::size_t kCellField = 11;

// The label is skipped by length and its text never compared. A count outside 0 to most is refused
// here, before the caller uses it as a loop bound.
bool ReadCount(Core::TextCursor& cursor, std::size_t label, std::int32_t most, std::int32_t& count) {
    return cursor.Skip(label) && cursor.Integer(kNumberField, "\n", count) && count >= 0 && count <= most;
}

// Reads one definition in file order: a skipped line, the tile's position, the frame count, then
// three lists of that many numbers. The cursor moves by position alone, so dropping or reordering
// one step shifts every later field. index is the number of definitions already stored.
bool ReadDefinition(Core::TextCursor& cursor, std::int32_t index, TileMapText::Definition& definition) {
    std::int32_t column = 0, row = 0, frameCount = 0;
    if (!cursor.SkipLine() || !cursor.Skip(4) || !cursor.Integer(kNumberField, " ", column) ||
        !cursor.Integer(kNumberField, "\n", row) || !ReadCount(cursor, 5, kMaxTileDefinitionFrames, frameCount)) {
        return false;
    }
    definition.column = static_cast<std::uint8_t>(column);
    definition.row = static_cast<std::uint8_t>(row);
    if (!cursor.Skip(11)) return false;
    for (std::int32_t i = 0; i < frameCount; ++i) {
        float delay = 0.0f;
        if (!cursor.Decimal(kNumberField, " \n", delay)) return false;
        definition.delays.push_back(delay);
    }
    if (!cursor.Skip(13)) return false;
    for (std::int32_t i = 0; i < frameCount; ++i) {
        std::int32_t frame = 0;
        // A frame may name an earlier definition or this one: for index 4 the values 0 to 4 pass
        // and 5 fails. ApplyTileMapText indexes the definitions with these numbers and does not
        // test them again.
        if (!cursor.Integer(kNumberField, " \n", frame) || frame < 0 || frame > index) return false;
        definition.frames.push_back(frame);
    }
    if (!cursor.Skip(4)) return false;
    // The third list is discarded, but it must still be read number by number to bring the cursor
    // to the next definition.
    for (std::int32_t i = 0; i < frameCount; ++i) {
        std::int32_t unused = 0;
        if (!cursor.Integer(kNumberField, " \n", unused)) return false;
    }
    return cursor.Skip(1);
}

}  // namespace

bool ParseTileMapText(const char* text, std::size_t size, TileMapText& out) {
    out = TileMapText();
    if (!text || size > kMaxTileMapTextBytes) return false;
    Core::TextCursor cursor(text, size);
    // Built in a local and moved to out only at the end, so a failure part way leaves out empty.
    TileMapText result;
    std::int32_t unused = 0, definitionCount = 0, cellCount = 0;
    // Of the three header numbers only the third, the tile size, is kept. The first two must still
    // parse as integers, or the text is refused.
    if (!cursor.Skip(3) || !cursor.Integer(kNumberField, "\n", unused) || !cursor.Skip(3) ||
        !cursor.Integer(kNumberField, "\n", unused) || !cursor.Skip(5) || !cursor.Integer(kNumberField, "\n", result.tileSize) ||
        !ReadCount(cursor, 12, kMaxTileDefinitions, definitionCount) || !cursor.Skip(1)) {
        return false;
    }
    for (std::int32_t index = 0; index < definitionCount; ++index) {
        TileMapText::Definition definition;
        // index equals result.definitions.size() at this point, which ties the frame limit in
        // ReadDefinition to entries that exist once this one is appended.
        if (!ReadDefinition(cursor, index, definition)) return false;
        result.definitions.push_back(std::move(definition));
    }
    // The limit is the largest map there can be, 1048576 cells, because the parser does not know
    // the size of the map the cells will go to.
    if (!ReadCount(cursor, 12, static_cast<std::int32_t>(TileMap::kMaxCells), cellCount)) return false;
    for (std::int32_t i = 0; i < cellCount; ++i) {
        TileMapText::CellEntry cell;
        std::int32_t tileColumn = 0, tileRow = 0;
        // An entry such as (5,2,1,3) followed by one separator character means map column 5, row
        // 2, showing tile column 1, row 3. The first and last characters are skipped unexamined.
        if (!cursor.Skip(1) || !cursor.Integer(kCellField, ",", cell.column) || !cursor.Integer(kCellField, ",", cell.row) ||
            !cursor.Integer(kCellField, ",", tileColumn) || !cursor.Integer(kCellField, ")", tileRow) || !cursor.Skip(1)) {
            return false;
        }
        cell.tileColumn = static_cast<std::uint8_t>(tileColumn);
        cell.tileRow = static_cast<std::uint8_t>(tileRow);
        result.cells.push_back(cell);
    }
    out = std::move(result);
    return true;
}

// --- construction ---

TileMap::TileMap(lua_State* L) : GameObject(L) {
    const int count = lua_gettop(L);
    if (count != 3 && count != 4) return;
    const std::int32_t columns = LuaNumberToInt(LuaMethodArgs::Number64(L, 1));
    const std::int32_t rows = LuaNumberToInt(LuaMethodArgs::Number64(L, 2));
    // The bank is held while the constructor runs.
    Core::RefPtr<TileBank> bank(LuaBinding<TileBank>::To(L, 3));
    if (!bank) return;
    Initialize(columns, rows, bank.Get(), count == 4 ? LuaMethodArgs::Text(L, 4) : Core::String());
}

// The copy gets a node of its own from Clone, attached under its own scene node. OnClone runs
// last, so the script finds the map in place, and receives the original as its one argument.
TileMap::TileMap(const TileMap& other) : GameObject(other) {
    if (other.map_) SetMapNode(other.map_->Clone());
    if (IsScriptEnabled() && ScriptCanRun()) {
        const_cast<TileMap&>(other).PushToLua(GetScriptThread());
        CallScript("OnClone", 1);
    }
}

TileMap::~TileMap() {
    // Detaching happens here because this destructor runs before the GameObject part is destroyed,
    // while the scene node can still be reached.
    if (map_) GetSceneNode()->RemoveChild(Core::RefPtr<Engine::Node>(map_.Get()));
    map_.Release();
}

// Detaches the old node while map_ still points to it, then attaches the new one. Assigning first
// would lose the pointer the removal needs and leave two grids under the scene node. A null map
// only detaches.
void TileMap::SetMapNode(Engine::TileMap* map) {
    if (map_) GetSceneNode()->RemoveChild(Core::RefPtr<Engine::Node>(map_.Get()));
    map_ = map;
    if (map_) GetSceneNode()->AddChild(Core::RefPtr<Engine::Node>(map_.Get()));
}

bool TileMap::Initialize(std::int32_t columns, std::int32_t rows, TileBank* bank, const Core::String& path) {
    // The product is taken in 64 bits because 65536 by 65536 does not fit in 32 and could slip
    // past the limit. The sign tests are needed too, since two negative sizes multiply to a
    // positive product.
    if (columns <= 0 || rows <= 0 || static_cast<std::int64_t>(columns) * rows > kMaxCells || !bank ||
        !bank->GetEngineBank()) {
        return false;
    }
    // Holds the bank for the whole call: the old node is let go below, and the file load still
    // writes animations into the bank after that.
    Core::RefPtr<TileBank> held(bank);
    SetMapNode(TAV_NEW Engine::TileMap(columns, rows, bank->GetEngineBank()));
    // A failed load is not passed on. True means that the node exists, whether or not the file
    // gave it any tiles.
    if (!path.empty()) LoadTileMapFile(path, *bank);
    return true;
}

// --- cells ---

bool TileMap::Clamp(std::int32_t& column, std::int32_t& row) const {
    if (!map_ || map_->GetColumnCount() <= 0 || map_->GetRowCount() <= 0) return false;
    // One unsigned comparison catches both ends. With 10 columns lastColumn is 9, so 12 becomes 9,
    // and -1, read as 4294967295, becomes 9 as well, not 0. The test for empty counts must come
    // first, since a count of 0 would make the last index 4294967295 and let every value through.
    const std::uint32_t lastColumn = static_cast<std::uint32_t>(map_->GetColumnCount() - 1);
    const std::uint32_t lastRow = static_cast<std::uint32_t>(map_->GetRowCount() - 1);
    if (static_cast<std::uint32_t>(column) > lastColumn) column = static_cast<std::int32_t>(lastColumn);
    if (static_cast<std::uint32_t>(row) > lastRow) row = static_cast<std::int32_t>(lastRow);
    return true;
}

// Writes the tile to both views, each in its own numbering: tile column 2, row 3 is drawn index 2
// * 16 + 3 = 35 and collision tile 3 * 16 + 2 = 50. The collision object is fetched on each call
// and may be absent.
void TileMap::SetTileValue(std::int32_t column, std::int32_t row, const TileBankEntry& tile) {
    if (!Clamp(column, row)) return;
    map_->SetTile(column, row, Engine::TileCell(static_cast<std::uint8_t>(tile.TileIndex())));
    if (Collision2D::TileMap* collision = GetTileMapCollisionObjectValue()) {
        // A tile record the collision map does not have leaves the cell without a tile, but used.
        if (!collision->SetCellTile(column, row, tile.Row * 16 + tile.Column)) collision->SetCellUsed(column, row, true);
    }
}

// Undoes the drawn numbering, so index 35 gives column 2, row 3. Without a node the answer is a
// default entry.
TileBankEntry TileMap::GetTileValue(std::int32_t column, std::int32_t row) const {
    if (!Clamp(column, row)) return TileBankEntry();
    const std::uint8_t index = map_->GetTile(column, row).GetTileIndex();
    return TileBankEntry(static_cast<std::uint8_t>(index / 16), static_cast<std::uint8_t>(index % 16));
}

// Clamp changes column and row in place, so a request outside the map reaches the same cell in
// both views.
void TileMap::SetTileVisibleValue(std::int32_t column, std::int32_t row, bool visible) {
    if (!Clamp(column, row)) return;
    map_->SetTileVisible(column, row, visible);
    if (Collision2D::TileMap* collision = GetTileMapCollisionObjectValue()) collision->SetCellUsed(column, row, visible);
}

bool TileMap::IsTileVisibleValue(std::int32_t column, std::int32_t row) const {
    return Clamp(column, row) && map_->IsTileVisible(column, row);
}

// Goes through SetTileVisibleValue cell by cell so that the collision cells follow. Without a node
// both counts are 0 and nothing runs.
void TileMap::ShowAllTilesValue() {
    for (std::int32_t column = 0; column < GetColumnsCountValue(); ++column)
        for (std::int32_t row = 0; row < GetRowsCountValue(); ++row) SetTileVisibleValue(column, row, true);
}

void TileMap::HideAllTilesValue() {
    for (std::int32_t column = 0; column < GetColumnsCountValue(); ++column)
        for (std::int32_t row = 0; row < GetRowsCountValue(); ++row) SetTileVisibleValue(column, row, false);
}

void TileMap::SetTileFlipHorizontalValue(std::int32_t column, std::int32_t row, bool flip) {
    if (Clamp(column, row)) map_->SetTileFlipHorizontal(column, row, flip);
}

void TileMap::SetTileFlipVerticalValue(std::int32_t column, std::int32_t row, bool flip) {
    if (Clamp(column, row)) map_->SetTileFlipVertical(column, row, flip);
}

bool TileMap::GetTileFlipHorizontalValue(std::int32_t column, std::int32_t row) const {
    return Clamp(column, row) && map_->GetTileFlipHorizontal(column, row);
}

bool TileMap::GetTileFlipVerticalValue(std::int32_t column, std::int32_t row) const {
    return Clamp(column, row) && map_->GetTileFlipVertical(column, row);
}

void TileMap::SetHUDObjectValue(bool hud) {
    if (map_) map_->SetHUDObject(hud);
}

// Copies the object's opacity and colour onto the node after an update, so a value set directly on
// the node is overwritten here.
void TileMap::AfterUpdate(float) {
    if (!map_) return;
    map_->SetOpacity(GetOpacityValue());
    map_->SetColor(GetColorValue());
}

// --- the file ---

bool TileMap::LoadTileMapFile(const Core::String& path, TileBank& bank) {
    const std::string file = ContainedResourcePath(path);
    if (file.empty()) return false;
    if (ReadTileMapFile(file, bank)) return true;
    Core::ReportContentFault(file, Core::MissingOr(file, "is not a tile map or is damaged") + "; the map shows no tiles");
    return false;
}

bool TileMap::ReadTileMapFile(const std::string& file, TileBank& bank) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return false;
    std::string text;
    char buffer[65536];
    // The read of a partly filled last buffer fails, so gcount decides whether bytes remain. A
    // file of 70000 bytes gives 65536, then a failed read with 4464 to append, then a failed read
    // with none. Testing the limit per buffer stops an oversized file at most one buffer past it.
    while (stream.read(buffer, sizeof(buffer)) || stream.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(stream.gcount()));
        if (text.size() > kMaxTileMapTextBytes) return false;
    }
    TileMapText parsed;
    // The parse has to succeed in full before anything is applied, so a damaged text leaves both
    // map and bank untouched.
    return ParseTileMapText(text.data(), text.size(), parsed) && ApplyTileMapText(parsed, bank);
}

// Expects text from ParseTileMapText, whose frame indices lie within the definitions. Cells the
// text does not list keep their state, and positions outside the map are clamped like any others.
// Without a node the bank still receives its animations.
bool TileMap::ApplyTileMapText(const TileMapText& text, TileBank& bank) {
    // The placeholder of a sheet that could not be read (already named) covers the map's ground
    // at the file's tile size, not at a sixteenth of the pattern's width.
    if (map_) map_->SetPlaceholderTileSize(text.tileSize);
    for (const TileMapText::Definition& definition : text.definitions) {
        // One frame or none means a still tile, so no animation is set and its delays go unused.
        if (definition.frames.size() <= 1) continue;
        std::vector<TileBankEntry> frames;
        for (std::int32_t frame : definition.frames) {
            // A frame number is an index into the definitions, not a tile number: frame 7 stands
            // for the column and row that definition 7 carries.
            const TileMapText::Definition& named = text.definitions[static_cast<std::size_t>(frame)];
            frames.emplace_back(named.column, named.row);
        }
        bank.SetAnimationValue(TileBankEntry(definition.column, definition.row), frames, definition.delays);
    }
    for (const TileMapText::CellEntry& cell : text.cells) {
        SetTileValue(cell.column, cell.row, TileBankEntry(cell.tileColumn, cell.tileRow));
        SetTileVisibleValue(cell.column, cell.row, true);
    }
    return true;
}

// --- saved games ---

void TileMap::Save(Core::File& file) {
    GameObject::Save(file);
    file.WriteObject(map_ ? map_->GetTileBank().Get() : nullptr);
    const std::int32_t columns = GetColumnsCountValue();
    const std::int32_t rows = GetRowsCountValue();
    file.WriteI32(columns);
    file.WriteI32(rows);
    for (std::int32_t column = 0; column < columns; ++column) {
        for (std::int32_t row = 0; row < rows; ++row) {
            const Engine::TileCell cell = map_->GetTile(column, row);
            file.WriteU8(static_cast<std::uint8_t>(cell.GetTileIndex() / 16));
            file.WriteU8(static_cast<std::uint8_t>(cell.GetTileIndex() % 16));
            file.WriteBool((cell.flags & Engine::TileCell::kVisible) != 0);
            file.WriteBool((cell.flags & Engine::TileCell::kFlipHorizontal) != 0);
            file.WriteBool((cell.flags & Engine::TileCell::kFlipVertical) != 0);
        }
    }
    file.WriteBool(IsHUDObjectValue());
}

// A map of no cells, of more than kMaxCells, without a bank, or with more cells than the record
// holds fails the file and keeps the object's map.
void TileMap::Load(Core::File& file) {
    GameObject::Load(file);
    if (file.Fail()) return;
    // Made current before the bank is read, so that reading runs with this object's resource
    // folder in effect.
    if (Engine::RenderingApplication* application = Engine::RenderingApplication::Get()) {
        application->SetCurrentResourceFolder(ResourceFolder());
    }
    Core::RefPtr<Engine::TileBank> bank(Core::ReadObjectAs<Engine::TileBank>(file));
    std::int32_t columns = 0, rows = 0;
    if (file.Fail() || !file.ReadI32(columns) || !file.ReadI32(rows)) return;
    constexpr std::uint64_t kCellBytes = 5;
    // Compares the size with the bytes left before allocating, so a damaged count cannot ask for a
    // huge buffer. A 10 by 8 map needs 80 * 5 = 400 cell bytes and 1 for the HUD flag, so 401 must
    // remain. The unsigned casts rely on the sign tests before them.
    if (!bank || columns <= 0 || rows <= 0 || static_cast<std::int64_t>(columns) * rows > kMaxCells ||
        static_cast<std::uint64_t>(columns) * static_cast<std::uint64_t>(rows) * kCellBytes + 1 > file.Remaining()) {
        file.SetFailed();
        return;
    }
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) * kCellBytes);
    if (!file.Read(cells.data(), cells.size())) return;
    bool hud = false;
    // The last read of the record. Any failure up to here returns before the present map is
    // replaced.
    if (!file.ReadBool(hud)) return;

    SetMapNode(TAV_NEW Engine::TileMap(columns, rows, bank));
    // The new node was attached after GameObject::Load ran, so the object's visibility is sent
    // through its setter again.
    SetVisibleValue(GetVisibleValue());
    std::size_t at = 0;
    for (std::int32_t column = 0; column < columns; ++column) {
        for (std::int32_t row = 0; row < rows; ++row, at += kCellBytes) {
            // The tile goes before the visible flag, because SetTileValue may mark the collision
            // cell used and the saved flag must have the last word. The flips go straight to map_,
            // as these loop indices need no clamping.
            SetTileValue(column, row, TileBankEntry(cells[at], cells[at + 1]));
            SetTileVisibleValue(column, row, cells[at + 2] != 0);
            map_->SetTileFlipHorizontal(column, row, cells[at + 3] != 0);
            map_->SetTileFlipVertical(column, row, cells[at + 4] != 0);
        }
    }
    map_->SetHUDObject(hud);
}

}  // namespace Tavrin

// --- script methods ---

namespace Tavrin {

int TileMapScript::GetColumnsCount(TileMap& self, lua_State* L) {
    lua_pushnumber(L, static_cast<std::uint32_t>(self.GetColumnsCountValue()));
    return 1;
}

int TileMapScript::GetRowsCount(TileMap& self, lua_State* L) {
    lua_pushnumber(L, static_cast<std::uint32_t>(self.GetRowsCountValue()));
    return 1;
}

// With too few arguments nothing is pushed, so the script gets no value instead of false. The
// column is read in its own statement, which fixes that it is checked before the row.
int TileMapScript::GetVisibleTile(TileMap& self, lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    const std::int32_t column = CheckScriptInt32(L, 1);
    lua_pushboolean(L, self.IsTileVisibleValue(column, CheckScriptInt32(L, 2)));
    return 1;
}

int TileMapScript::SetFlipHorizontal(TileMap& self, lua_State* L) {
    if (lua_gettop(L) < 3) return 0;
    const std::int32_t column = CheckScriptInt32(L, 1);
    self.SetTileFlipHorizontalValue(column, CheckScriptInt32(L, 2), ScriptFlag(L, 3));
    return 0;
}

int TileMapScript::GetFlipHorizontal(TileMap& self, lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    const std::int32_t column = CheckScriptInt32(L, 1);
    lua_pushboolean(L, self.GetTileFlipHorizontalValue(column, CheckScriptInt32(L, 2)));
    return 1;
}

int TileMapScript::SetFlipVertical(TileMap& self, lua_State* L) {
    if (lua_gettop(L) < 3) return 0;
    const std::int32_t column = CheckScriptInt32(L, 1);
    self.SetTileFlipVerticalValue(column, CheckScriptInt32(L, 2), ScriptFlag(L, 3));
    return 0;
}

int TileMapScript::GetFlipVertical(TileMap& self, lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    const std::int32_t column = CheckScriptInt32(L, 1);
    lua_pushboolean(L, self.GetTileFlipVerticalValue(column, CheckScriptInt32(L, 2)));
    return 1;
}

// The third argument must be a TileBankEntry; anything else is a script error.
int TileMapScript::SetTile(TileMap& self, lua_State* L) {
    if (lua_gettop(L) < 3) return 0;
    const std::int32_t column = CheckScriptInt32(L, 1);
    const std::int32_t row = CheckScriptInt32(L, 2);
    const TileBankEntry tile = *LuaBinding<TileBankEntry>::Check(L, 3);
    self.SetTileValue(column, row, tile);
    return 0;
}

// The entry is the script's own copy.
int TileMapScript::GetTile(TileMap& self, lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    const std::int32_t column = CheckScriptInt32(L, 1);
    TileBankEntry tile = self.GetTileValue(column, CheckScriptInt32(L, 2));
    return LuaBinding<TileBankEntry>::Push(L, tile);
}

int TileMapScript::SetVisibleTile(TileMap& self, lua_State* L) {
    if (lua_gettop(L) < 3) return 0;
    const std::int32_t column = CheckScriptInt32(L, 1);
    self.SetTileVisibleValue(column, CheckScriptInt32(L, 2), ScriptFlag(L, 3));
    return 0;
}

int TileMapScript::ShowAllTiles(TileMap& self, lua_State*) {
    self.ShowAllTilesValue();
    return 0;
}

int TileMapScript::HideAllTiles(TileMap& self, lua_State*) {
    self.HideAllTilesValue();
    return 0;
}

int TileMapScript::SetHUDObject(TileMap& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    self.SetHUDObjectValue(ScriptFlag(L, 1));
    return 0;
}

int TileMapScript::IsHUDObject(TileMap& self, lua_State* L) {
    lua_pushboolean(L, self.IsHUDObjectValue());
    return 1;
}

int TileMapScript::Clone(TileMap& self, lua_State* L) { return CloneForScript(*(&self), L); }

}  // namespace Tavrin

using Tavrin::TileMap;

template <>
const char* const LuaBinding<TileMap>::className = "TileMap";
// GameObject's records, then its own.
template <>
const LuaTableBase LuaBinding<TileMap>::tableBase =
    LuaInheritTable<TileMap, Tavrin::GameObject>(nullptr, Tavrin::kGameObjectOwnerAndCollidedDataMethods);
// The array is declared without a length, so the pair of nulls marks its end and new entries must
// go before it. The two network methods belong to GameObject and are wrapped to accept a TileMap.
template <>
const MethodRecord<TileMap> LuaBinding<TileMap>::methods[] = {
    {"SaveNetworkData", &LuaBaseFunction<TileMap, Tavrin::GameObject, &Tavrin::GameObjectScript::LuaSaveNetworkData>},
    {"LoadNetworkData", &LuaBaseFunction<TileMap, Tavrin::GameObject, &Tavrin::GameObjectScript::LuaLoadNetworkData>},
    {"GetColumnsCount", &Tavrin::TileMapScript::GetColumnsCount},
    {"GetRowsCount", &Tavrin::TileMapScript::GetRowsCount},
    {"SetTile", &Tavrin::TileMapScript::SetTile},
    {"GetTile", &Tavrin::TileMapScript::GetTile},
    {"SetVisibleTile", &Tavrin::TileMapScript::SetVisibleTile},
    {"GetVisibleTile", &Tavrin::TileMapScript::GetVisibleTile},
    {"SetFlipHorizontal", &Tavrin::TileMapScript::SetFlipHorizontal},
    {"GetFlipHorizontal", &Tavrin::TileMapScript::GetFlipHorizontal},
    {"SetFlipVertical", &Tavrin::TileMapScript::SetFlipVertical},
    {"GetFlipVertical", &Tavrin::TileMapScript::GetFlipVertical},
    {"ShowAllTiles", &Tavrin::TileMapScript::ShowAllTiles},
    {"HideAllTiles", &Tavrin::TileMapScript::HideAllTiles},
    {"SetHUDObject", &Tavrin::TileMapScript::SetHUDObject},
    {"IsHUDObject", &Tavrin::TileMapScript::IsHUDObject},
    {"Clone", &Tavrin::TileMapScript::Clone},
    {nullptr, nullptr},
};

// The header declares this instantiation extern, so the sources that include it rely on this one
// definition.
template class LuaBinding<TileMap>;
