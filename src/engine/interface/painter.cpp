/*
 * Turns the hooks' drawing calls into ImGui calls during the repaint, and ImGui's output into
 * batches for the renderer. Painter methods that draw or act do nothing unless the pass has set
 * active_. Textures are passed to ImGui as numbers into PainterFrame::Uses, which Collect turns
 * back into textures once the frame is rendered. Widgets get their identity from counters that
 * restart each repaint, so hooks should make the same calls in the same order from frame to frame.
 * Begin calls leave library state pushed, recorded in the frame, and the matching End calls, or
 * CloseOpenWindow, pop it in reverse order.
 */
#include "engine/interface/painter.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "base/error.h"
#include "base/files/files.h"
#include "engine/interface/painter_frame.h"

namespace vuldo::engine {
namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr std::uint64_t kMaxFontBytes = 8 << 20;
constexpr std::array<float, 5> kBakedSizes{12.0f, 16.0f, 24.0f, 32.0f, 48.0f};

// Latin-1, the bullet, the dash, the arrow and the two triangles.
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x2014, 0x2014, 0x2022, 0x2022, 0x2192,
                                0x2192, 0x25B6, 0x25B6, 0x25C0, 0x25C0, 0};

// Packs red into the lowest byte and alpha into the highest, the library's default order. Values
// are clamped first and then rounded: 0.5 becomes 128 and 1.5 becomes 255, while opaque red gives
// 0xFF0000FF.
ImU32 Pack(Color c) {
  const auto byte = [](float v) {
    return static_cast<ImU32>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return byte(c.R) | byte(c.G) << 8 | byte(c.B) << 16 | byte(c.A) << 24;
}

ImVec2 TopLeft(const ScreenRect& r) { return {r.X, r.Y}; }
ImVec2 BottomRight(const ScreenRect& r) { return {r.X + r.Width, r.Y + r.Height}; }

}  // namespace

// The baked fonts, shared by every pass. File comes before Atlas because the atlas points into its
// bytes: members are destroyed in reverse order, so the bytes outlast it.
struct InterfaceFonts {
  std::vector<std::uint8_t> File;
  ImFontAtlas Atlas;
  std::array<ImFont*, kBakedSizes.size()> Fonts{};
  std::shared_ptr<Texture> Image;
};

namespace {

const InterfaceFonts& SharedInterfaceFonts() {
  // Built on first use and kept until the program ends. If the building throws, nothing is kept
  // and the next call tries again.
  static const std::unique_ptr<InterfaceFonts> fonts = [] {
    auto made = std::make_unique<InterfaceFonts>();
    made->File = ReadFileBytes(kFontPath, kMaxFontBytes);
    ImFontConfig config;
    // The same bytes serve all the sizes and belong to File. If the atlas owned them, it would
    // free memory that is not its own.
    config.FontDataOwnedByAtlas = false;
    config.OversampleH = 2;
    config.OversampleV = 2;
    for (std::size_t i = 0; i < kBakedSizes.size(); ++i) {
      made->Fonts[i] = made->Atlas.AddFontFromMemoryTTF(
          made->File.data(), static_cast<int>(made->File.size()), kBakedSizes[i], &config, kGlyphRanges);
      RequireData(made->Fonts[i] != nullptr, "INTERFACE_FONT_UNREADABLE:{}", kFontPath);
    }
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Bakes all the sizes into one image, four bytes a pixel. The pixels still belong to the
    // atlas, so they are copied into the texture before ClearTexData frees them; the glyph
    // positions stay.
    made->Atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    // The atlas's first row goes to texture row 0, which is where the library's coordinates put v = 0.
    made->Image = std::make_shared<Texture>(
        width, height,
        std::vector<std::uint8_t>(pixels, pixels + static_cast<std::size_t>(width) * height * 4));
    made->Image->SetName("interface font");
    made->Image->SetSampling({.Filter = TextureFilter::Trilinear, .Mipmaps = true, .Anisotropy = 4});
    made->Image->SetWrap(TextureWrap::Clamp);
    made->Atlas.ClearTexData();
    return made;
  }();
  return *fonts;
}

}  // namespace

// The library writes to the atlas, for one its texture number, so the const has to go. The object
// itself was not made const, which is what allows the cast.
ImFontAtlas* InterfaceFontAtlas() { return &const_cast<InterfaceFonts&>(SharedInterfaceFonts()).Atlas; }

const std::shared_ptr<Texture>& InterfaceFontImage() { return SharedInterfaceFonts().Image; }

// Callers scale the font they get by size over its baked size. For 20 the sizes 16 and 24 are
// equally near, and the strict comparison keeps the smaller, so text is drawn from 16 at a scale
// of 1.25.
ImFont* NearestFont(float size) {
  const InterfaceFonts& fonts = SharedInterfaceFonts();
  std::size_t best = 0;
  for (std::size_t i = 1; i < kBakedSizes.size(); ++i)
    if (std::abs(kBakedSizes[i] - size) < std::abs(kBakedSizes[best] - size)) best = i;
  return fonts.Fonts[best];
}

// Returns the use's place counted from 1, so that 0 can mean no texture. Only the last use is
// compared, which is enough for runs of one texture: A, A, B, A gives 1, 1, 2, 3. A changed
// revision or blending makes a new entry, so earlier draws keep what was recorded for them.
void* PainterFrame::Use(const std::shared_ptr<Texture>& texture, bool blend) {
  if (!Uses.empty()) {
    const TextureUse& last = Uses.back();
    if (last.Image == texture && last.Pixels == texture->SharedPixels() &&
        last.Revision == texture->Revision() && last.Blend == blend)
      return reinterpret_cast<void*>(static_cast<std::uintptr_t>(Uses.size()));
  }
  Uses.push_back({texture, texture->SharedPixels(), texture->Revision(), blend});
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(Uses.size()));
}

void PainterFrame::Collect() {
  Data.Clear();
  const ImDrawData* draw = ImGui::GetDrawData();
  if (draw == nullptr) return;
  for (int l = 0; l < draw->CmdListsCount; ++l) {
    const ImDrawList& list = *draw->CmdLists[l];
    // The lists are joined into one vertex array, so each list's indices shift by the vertices
    // before it. After a list of 400 vertices, index 5 with no vertex offset becomes 405.
    const auto base = static_cast<std::uint32_t>(Data.Vertices.size());
    for (const ImDrawVert& v : list.VtxBuffer)
      Data.Vertices.push_back({{v.pos.x, v.pos.y}, {v.uv.x, v.uv.y}, v.col});
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback != nullptr || cmd.ElemCount == 0) continue;
      const auto index = reinterpret_cast<std::uintptr_t>(cmd.TextureId);
      // Numbers run from 1 to the size of Uses. Anything else has no texture to draw with, and its
      // command is dropped.
      if (index == 0 || index > Uses.size()) continue;
      const TextureUse& use = Uses[index - 1];
      InterfaceBatch batch;
      batch.Image = use.Image;
      batch.Pixels = use.Pixels;
      batch.Revision = use.Revision;
      batch.Blend = use.Blend;
      batch.Clip = Vec4(cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z, cmd.ClipRect.w);
      // Taken before the command's indices are appended, so it marks where they begin. The merge
      // below relies on this: a batch from 0 with 6 indices and a neighbour from 6 with 12 become
      // one of 18.
      batch.FirstIndex = static_cast<std::uint32_t>(Data.Indexes.size());
      batch.IndexCount = cmd.ElemCount;
      for (unsigned i = 0; i < cmd.ElemCount; ++i)
        Data.Indexes.push_back(base + cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i)]);
      // Neighbours of one texture, blending and clip go out as one batch.
      if (!Data.Batches.empty()) {
        InterfaceBatch& last = Data.Batches.back();
        if (last.Pixels == batch.Pixels && last.Image == batch.Image && last.Revision == batch.Revision &&
            last.Blend == batch.Blend && last.Clip == batch.Clip &&
            last.FirstIndex + last.IndexCount == batch.FirstIndex) {
          last.IndexCount += batch.IndexCount;
          continue;
        }
      }
      Data.Batches.push_back(std::move(batch));
    }
  }
}

Painter::Painter() : frame_(std::make_unique<PainterFrame>()) {}
Painter::~Painter() = default;

void Painter::DrawTexture(const ScreenRect& rect, const std::shared_ptr<Texture>& texture,
                          const TextureRegion& region, Color tint, bool blend) {
  // Comes before the check of the texture, so a missing texture is only reported during the
  // repaint.
  if (!active_) return;
  RequireArgument(texture != nullptr, "texture", "INTERFACE_TEXTURE_MISSING");
  ImDrawList* list = ImGui::GetWindowDrawList();
  // The top corner takes the region's upper V and the bottom corner its lower one, because the
  // region is measured from the bottom of the image. The full region gives (0, 1) at the top left
  // and (1, 0) at the bottom right.
  list->AddImage(frame_->Use(texture, blend), TopLeft(rect), BottomRight(rect),
                 ImVec2(region.U, region.V + region.Height), ImVec2(region.U + region.Width, region.V),
                 Pack(tint));
}

// Writes straight to the draw list, so a label takes no widget number and does not count as a
// widget under the pointer. Text is cut at the rectangle's edges, and the wrap width of 0 keeps
// long lines whole.
void Painter::Label(const ScreenRect& rect, std::string_view text, float size, Color color) {
  if (!active_ || text.empty()) return;
  ImFont* font = NearestFont(size);
  const ImVec4 clip(rect.X, rect.Y, rect.X + rect.Width, rect.Y + rect.Height);
  ImGui::GetWindowDrawList()->AddText(font, size, TopLeft(rect), Pack(color), text.data(),
                                      text.data() + text.size(), 0.0f, &clip);
}

void Painter::WrappedBox(const ScreenRect& rect, std::string_view text, float size, Color color) {
  if (!active_ || text.empty()) return;
  ImFont* font = NearestFont(size);
  const ImVec4 clip(rect.X, rect.Y, rect.X + rect.Width, rect.Y + rect.Height);
  // Differs from Label in the wrap width: lines break at the rectangle's width, and those that run
  // below it are cut.
  ImGui::GetWindowDrawList()->AddText(font, size, TopLeft(rect), Pack(color), text.data(),
                                      text.data() + text.size(), rect.Width, &clip);
}

bool Painter::Button(const ScreenRect& rect, std::string_view text, float size, Color color, bool enabled,
                     bool selected) {
  if (!active_) return false;
  ImFont* font = NearestFont(size);
  // The number, not the text, tells buttons apart, so two with the same text work separately. A
  // click spans several repaints, and it is lost if the button's number changes between them.
  ImGui::PushID(++frame_->WidgetCounter);
  ImGui::PushFont(font);
  // The scale belongs to the surrounding window, so it is set back to 1 below. Otherwise later
  // items in that window would be scaled as well.
  ImGui::SetWindowFontScale(size / font->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, Pack(color));
  ImGui::SetCursorScreenPos(TopLeft(rect));
  const std::string label(text);
  ImGui::BeginDisabled(!enabled);
  const bool pressed = ImGui::Button(label.c_str(), ImVec2(rect.Width, rect.Height));
  ImGui::EndDisabled();
  // A disabled button covers what lies behind it too, so hovering over it also keeps clicks from
  // the hooks.
  frame_->OverWidget = frame_->OverWidget || ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
  if (selected)
    ImGui::GetWindowDrawList()->AddRect(ImVec2(rect.X - 1.0f, rect.Y - 1.0f),
                                        ImVec2(rect.X + rect.Width + 1.0f, rect.Y + rect.Height + 1.0f),
                                        Pack({1.0f, 0.85f, 0.3f, 1.0f}), 0.0f, 0, 3.0f);
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1.0f);
  ImGui::PopFont();
  ImGui::PopID();
  return pressed && enabled;
}

// Opens a fixed window that stays open until EndWindow. The library knows it by its title, so two
// windows with one title in the same repaint share their content. With colours given, the
// library's title bar is replaced by a title and line drawn here.
void Painter::BeginWindow(std::string_view title, const ScreenRect& rect, float size,
                          const std::optional<WindowColors>& colors) {
  if (!active_) return;
  frame_->WindowTextSize = size;
  ImFont* font = NearestFont(size);
  ImGui::SetNextWindowPos(TopLeft(rect));
  ImGui::SetNextWindowSize(ImVec2(rect.Width, rect.Height));
  const std::string name(title);
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                           ImGuiWindowFlags_NoSavedSettings;
  if (colors) {
    const std::array<std::pair<ImGuiCol, Color>, 14> pushed{{
        {ImGuiCol_WindowBg, colors->Background},
        {ImGuiCol_Border, colors->Edge},
        {ImGuiCol_Text, colors->Text},
        {ImGuiCol_FrameBg, colors->Field},
        {ImGuiCol_FrameBgHovered, colors->Field},
        {ImGuiCol_FrameBgActive, colors->Field},
        {ImGuiCol_Button, colors->Button},
        {ImGuiCol_ButtonHovered, colors->ButtonHovered},
        {ImGuiCol_ButtonActive, colors->ButtonPressed},
        {ImGuiCol_Header, colors->Field},
        {ImGuiCol_HeaderHovered, colors->ButtonHovered},
        {ImGuiCol_HeaderActive, colors->ButtonPressed},
        {ImGuiCol_TextSelectedBg, colors->ButtonHovered},
        {ImGuiCol_NavHighlight, colors->Accent},
    }};
    for (const auto& [slot, color] : pushed) ImGui::PushStyleColor(slot, Pack(color));
    // The number of pushes is kept because the colours must hold for the whole content. EndWindow
    // pops exactly this many, and none for a window without colours.
    frame_->WindowColorsPushed = static_cast<int>(pushed.size());
    // Room around the text in proportion to it, as the classic menus have.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(size * 0.75f, size * 0.5f));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(size * 0.5f, size * 0.25f));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(size * 0.4f, size * 0.4f));
    frame_->WindowSpacingPushed = 3;
    // Kept apart from the pushed colours, since the library has a single text colour for labels
    // and buttons. WindowButton pushes this one around each button.
    frame_->ButtonText = colors->Accent;
    flags |= ImGuiWindowFlags_NoTitleBar;
  }
  ImGui::Begin(name.c_str(), nullptr, flags);
  ImGui::PushFont(font);
  ImGui::SetWindowFontScale(size / font->FontSize);
  window_open_ = true;
  if (!colors) return;

  // The title, centred over a line in the edge's colour, where the library would put its bar.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Measured after the font and its scale are set, as the result depends on both. In a window 300
  // wide, a title of 100 starts 100 from the left; one wider than the window starts at its left
  // edge.
  const float width = ImGui::CalcTextSize(name.c_str()).x;
  ImDrawList* list = ImGui::GetWindowDrawList();
  list->AddText(ImVec2(rect.X + std::max(0.0f, (rect.Width - width) * 0.5f), at.y), Pack(colors->Accent),
                name.c_str());
  const ImGuiStyle& style = ImGui::GetStyle();
  const float line_y = at.y + ImGui::GetTextLineHeight() + style.ItemSpacing.y;
  list->AddLine(ImVec2(rect.X + style.WindowPadding.x, line_y),
                ImVec2(rect.X + rect.Width - style.WindowPadding.x, line_y), Pack(colors->Edge));
  // The cursor goes below the line by hand, because draw-list calls do not move it and the first
  // item would otherwise cover the title.
  ImGui::SetCursorScreenPos(ImVec2(at.x, line_y + style.ItemSpacing.y + 1.0f));
}

// Like BeginWindow, but the user can drag it by a band at the top. The new place is written into
// the caller's rect, which must be kept and passed in again: the window was already placed for
// this repaint, so it follows in the next.
void Painter::BeginMovableWindow(std::string_view title, std::uint64_t id, ScreenRect& rect, float size,
                                 float drag_height) {
  if (!active_) return;
  frame_->WindowTextSize = size;
  ImFont* font = NearestFont(size);
  ImGui::SetNextWindowPos(TopLeft(rect));
  ImGui::SetNextWindowSize(ImVec2(rect.Width, rect.Height));
  // The library shows nothing after the two hashes but includes it in the window's identity, so
  // windows with equal titles stay apart. The title counts as well: a changed one makes it a new
  // window.
  const std::string name = std::string(title) + "##" + std::to_string(id);
  // Opaque: what lies under it would only blur its text.
  ImVec4 background = ImGui::GetStyleColorVec4(ImGuiCol_WindowBg);
  background.w = 1.0f;
  ImGui::PushStyleColor(ImGuiCol_WindowBg, background);
  ImGui::Begin(name.c_str(), nullptr,
               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  ImGui::PopStyleColor();
  ImGui::PushFont(font);
  ImGui::SetWindowFontScale(size / font->FontSize);
  window_open_ = true;

  // The band across the top, which the window's padding would otherwise cut.
  const ImVec2 origin(rect.X, rect.Y);
  const ImVec2 band_end(rect.X + rect.Width, rect.Y + drag_height);
  ImGui::PushClipRect(origin, band_end, false);
  ImGui::SetCursorScreenPos(origin);
  ImGui::PushID(++frame_->WidgetCounter);
  // An unseen button catches the drag. The library refuses a size of zero, hence the minimum of 1.
  ImGui::InvisibleButton("##drag", ImVec2(std::max(rect.Width, 1.0f), std::max(drag_height, 1.0f)));
  ImGui::PopID();
  // The item stays active while the button is held, even if the pointer outruns the band. The
  // threshold of 0 makes the window move from the first pixel.
  if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 0.0f)) {
    const ImVec2 delta = ImGui::GetIO().MouseDelta;
    rect.X += delta.x;
    rect.Y += delta.y;
  }
  ImDrawList* list = ImGui::GetWindowDrawList();
  const ImGuiStyle& style = ImGui::GetStyle();
  list->AddRectFilled(origin, band_end,
                      ImGui::GetColorU32(ImGui::IsItemActive() ? ImGuiCol_TitleBgActive : ImGuiCol_TitleBg));
  const float text_y = rect.Y + std::max(0.0f, (drag_height - ImGui::GetFontSize()) * 0.5f);
  list->AddText(ImVec2(rect.X + style.WindowPadding.x, text_y), ImGui::GetColorU32(ImGuiCol_Text),
                name.c_str(), name.c_str() + title.size());
  ImGui::PopClipRect();
  ImGui::SetCursorScreenPos(ImVec2(rect.X + style.WindowPadding.x, band_end.y + style.WindowPadding.y));
}

// Has to be called before each item of a window. The first item of a row stays where it is, and
// each later one moves up beside the one before it. Only the innermost layout counts, so items in
// a scroll view stack downwards even if the view sits in a row.
void Painter::NextInRow() {
  if (frame_->Layout.empty()) return;
  RowLayout& row = frame_->Layout.back();
  if (row.Row && row.Items++ > 0) ImGui::SameLine();
}

void Painter::WindowLabel(std::string_view text, float width) {
  if (!active_) return;
  NextInRow();
  const bool in_row = !frame_->Layout.empty() && frame_->Layout.back().Row;
  if (width <= 0.0f && !in_row) {
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    return;
  }
  // Beside buttons a label sits on their text's line.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float shown = width > 0.0f ? width : ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
  const float height = in_row ? ImGui::GetFrameHeight() : ImGui::GetTextLineHeight();
  // Reserves the space, since text added to the draw list takes none. A width of 80 holds the next
  // item at the same place whatever the text, and a text of 120 is cut at 80.
  ImGui::Dummy(ImVec2(shown, height));
  const float top = in_row ? ImGui::GetStyle().FramePadding.y : 0.0f;
  const ImVec4 clip(at.x, at.y, at.x + shown, at.y + height);
  ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(at.x, at.y + top),
                                      ImGui::GetColorU32(ImGuiCol_Text), text.data(),
                                      text.data() + text.size(), 0.0f, &clip);
}

void Painter::WindowWrappedLabel(std::string_view text) {
  if (!active_) return;
  NextInRow();
  // A wrap position of 0 means the right edge of the window's content.
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopTextWrapPos();
}

bool Painter::WindowButton(std::string_view text, float width, float height, bool enabled) {
  if (!active_) return false;
  NextInRow();
  ImGui::PushID(++frame_->WidgetCounter);
  const std::string label(text);
  if (frame_->ButtonText) ImGui::PushStyleColor(ImGuiCol_Text, Pack(*frame_->ButtonText));
  ImGui::BeginDisabled(!enabled);
  const bool pressed = ImGui::Button(label.c_str(), ImVec2(width, height));
  ImGui::EndDisabled();
  if (frame_->ButtonText) ImGui::PopStyleColor();
  ImGui::PopID();
  // The caller acts on the returned value at once, as it is true only in the repaint in which the
  // click ends.
  return pressed && enabled;
}

bool Painter::WindowListEntry(std::string_view text, bool selected) {
  if (!active_) return false;
  NextInRow();
  ImGui::PushID(++frame_->WidgetCounter);
  const std::string label(text);
  // The highlight only shows the caller's choice. A click does not change it here, so the caller
  // has to store the new selection.
  const bool pressed = ImGui::Selectable(label.c_str(), selected);
  ImGui::PopID();
  return pressed;
}

float Painter::WindowLineHeight() const {
  // Needs an open window, because the height follows that window's font and spacing.
  if (!active_ || !window_open_) return 0.0f;
  return ImGui::GetFrameHeightWithSpacing();
}

bool Painter::WindowTextField(std::string_view label, std::string& text, float width, bool* entered) {
  // Set before the check of active_, so the caller never reads an old value when the field does
  // nothing.
  if (entered != nullptr) *entered = false;
  if (!active_) return false;
  NextInRow();
  ImGui::PushID(++frame_->WidgetCounter);
  const std::string name(label);
  if (width > 0.0f) ImGui::SetNextItemWidth(width);
  const bool changed = ImGui::InputText(name.c_str(), &text);
  // Enter ends the field's editing, in the repaint in which it was pressed.
  if (entered != nullptr)
    *entered = ImGui::IsItemDeactivated() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false);
  ImGui::PopID();
  return changed;
}

// Rows are numbered in order of call, and RowTrailing keeps a width under each number from one
// repaint to the next. A row seen for the first time starts with 0. The group makes the whole row
// a single item, so a nested row counts once in the row around it.
void Painter::BeginRow() {
  if (!active_) return;
  NextInRow();
  const int index = frame_->RowCounter++;
  if (frame_->RowTrailing.size() <= static_cast<std::size_t>(index))
    frame_->RowTrailing.resize(static_cast<std::size_t>(index) + 1, 0.0f);
  ImGui::BeginGroup();
  frame_->Layout.push_back({.Row = true, .Items = 0, .Index = index});
}

void Painter::RowFlexibleSpace() {
  if (!active_ || frame_->Layout.empty() || !frame_->Layout.back().Row) return;
  NextInRow();
  RowLayout& row = frame_->Layout.back();
  row.FlexibleStart = ImGui::GetCursorScreenPos().x;
  const float trailing = frame_->RowTrailing[static_cast<std::size_t>(row.Index)];
  // What follows the space is not known yet, so its width from the last repaint is used. With 400
  // free and 0 stored, the space takes all 400 and pushes the rest out; EndRow then measures 90,
  // and the next repaint leaves a space of 310, with the items ending at the right edge.
  row.FlexibleWidth = std::max(ImGui::GetContentRegionAvail().x - trailing, 0.0f);
  ImGui::Dummy(ImVec2(row.FlexibleWidth, 0.0f));
}

void Painter::EndRow() {
  if (!active_ || frame_->Layout.empty() || !frame_->Layout.back().Row) return;
  const RowLayout row = frame_->Layout.back();
  frame_->Layout.pop_back();
  if (row.FlexibleStart >= 0.0f)
    frame_->RowTrailing[static_cast<std::size_t>(row.Index)] =
        std::max(ImGui::GetItemRectMax().x - row.FlexibleStart - row.FlexibleWidth, 0.0f);
  ImGui::EndGroup();
}

// Opens a view that reads and writes the caller's scroll. ScrollReported holds the position last
// given back under the view's number, so a different value now means that the caller moved it,
// while an equal one lets the user's scrolling stand.
void Painter::BeginScrollView(float width, float height, Vec2& scroll) {
  if (!active_) return;
  NextInRow();
  const int index = frame_->ScrollCounter++;
  if (frame_->ScrollReported.size() <= static_cast<std::size_t>(index))
    frame_->ScrollReported.resize(static_cast<std::size_t>(index) + 1, Vec2(0.0f));
  ImGui::PushID(++frame_->WidgetCounter);
  ImGui::BeginChild("##scroll", ImVec2(width, height), true, ImGuiWindowFlags_HorizontalScrollbar);
  // A position that the caller set since the last repaint moves the view.
  const bool moved = scroll != frame_->ScrollReported[static_cast<std::size_t>(index)];
  if (moved) {
    ImGui::SetScrollX(scroll.x);
    ImGui::SetScrollY(scroll.y);
  }
  frame_->Layout.push_back({});
  // Keeps the address of the caller's scroll for EndScrollView to write to. It must stay alive
  // until then, and if the hook leaves the view open, that is after the hook returns.
  frame_->Scrolls.push_back({&scroll, index, moved});
}

void Painter::EndScrollView() {
  if (!active_ || frame_->Scrolls.empty()) return;
  while (!frame_->Layout.empty() && frame_->Layout.back().Row) EndRow();
  // Removes the view's own layout, so items continue in the row or window around it.
  if (!frame_->Layout.empty()) frame_->Layout.pop_back();
  const ScrollLayout view = frame_->Scrolls.back();
  frame_->Scrolls.pop_back();
  // A position set by the caller is not applied by the library until a later frame, so reading it
  // back now would return the old one and lose the move. The request itself is returned within the
  // limits: 500 with a maximum of 320 gives 320.
  if (view.Moved)
    *view.Scroll = Vec2(std::clamp(view.Scroll->x, 0.0f, ImGui::GetScrollMaxX()),
                        std::clamp(view.Scroll->y, 0.0f, ImGui::GetScrollMaxY()));
  else
    *view.Scroll = Vec2(ImGui::GetScrollX(), ImGui::GetScrollY());
  frame_->ScrollReported[static_cast<std::size_t>(view.Index)] = *view.Scroll;
  ImGui::EndChild();
  ImGui::PopID();
}

// Closes inner parts before outer ones, as the library demands. The font was pushed inside the
// window and is popped before End, while colours and spacing were pushed outside it and are popped
// after.
void Painter::EndWindow() {
  if (!active_ || !window_open_) return;
  while (!frame_->Scrolls.empty()) EndScrollView();
  while (!frame_->Layout.empty() && frame_->Layout.back().Row) EndRow();
  frame_->Layout.clear();
  window_open_ = false;
  // Asked before End, while this window is still the current one. Child windows are included, so
  // the pointer over a scroll view counts too.
  frame_->OverWidget = frame_->OverWidget || ImGui::IsWindowHovered(ImGuiHoveredFlags_RootAndChildWindows);
  ImGui::SetWindowFontScale(1.0f);
  ImGui::PopFont();
  ImGui::End();
  ImGui::PopStyleVar(frame_->WindowSpacingPushed);
  ImGui::PopStyleColor(frame_->WindowColorsPushed);
  frame_->WindowSpacingPushed = 0;
  frame_->WindowColorsPushed = 0;
  frame_->ButtonText.reset();
}

// Also covers rows and scroll views opened without a window, directly on the full-screen one. It
// must run while active_ is set: EndScrollView and EndRow do nothing otherwise, and the loops rely
// on them to empty the lists.
void Painter::CloseOpenWindow() {
  if (window_open_) {
    EndWindow();
    return;
  }
  while (!frame_->Scrolls.empty()) EndScrollView();
  while (!frame_->Layout.empty() && frame_->Layout.back().Row) EndRow();
  frame_->Layout.clear();
}

// Measures from the font alone, so it also works outside the repaint, for instance while a hook
// handles a click. The huge limit means no wrapping, and text with line breaks gives its widest
// line.
float Painter::TextWidth(std::string_view text, float size) const {
  ImFont* font = NearestFont(size);
  return font->CalcTextSizeA(size, 1e9f, 0.0f, text.data(), text.data() + text.size()).x;
}

}  // namespace vuldo::engine
