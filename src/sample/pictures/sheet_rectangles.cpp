// The rectangles in which the game reads each screen, as its layout gives them, for the screens' sheets.
#include <array>

#include "sample/pictures/contact_sheets.h"

namespace vuldo {
namespace {

constexpr std::array<PictureRect, 4> MenuRectangles = {
    {{80, 88, 160, 20}, {80, 112, 160, 20}, {80, 136, 160, 20}, {80, 160, 160, 20}}};
// Placed at y 147: the portrait, the three meters, the eight buttons, the message arrows and box.
constexpr std::array<PictureRect, 15> HudRectangles = {{{14, 19, 40, 29},
                                                        {57, 21, 4, 26},
                                                        {67, 21, 4, 26},
                                                        {77, 21, 4, 26},
                                                        {88, 4, 29, 22},
                                                        {118, 4, 29, 22},
                                                        {147, 4, 29, 22},
                                                        {177, 4, 29, 22},
                                                        {88, 28, 29, 22},
                                                        {118, 28, 29, 22},
                                                        {147, 28, 29, 22},
                                                        {177, 28, 29, 22},
                                                        {208, 3, 9, 9},
                                                        {208, 44, 9, 9},
                                                        {220, 4, 92, 45}}};
// The list, its two arrows with the favourite button between them, the detail box, and "Exit", "Spells" and
// "Drop".
constexpr std::array<PictureRect, 8> EquipRectangles = {{{8, 54, 154, 71},
                                                         {7, 126, 24, 14},
                                                         {139, 126, 24, 14},
                                                         {35, 127, 102, 12},
                                                         {8, 145, 154, 31},
                                                         {0, 180, 57, 20},
                                                         {57, 180, 57, 20},
                                                         {114, 180, 57, 20}}};
// The labels of the eight attributes and the nine derived values, the five status values, and "Done".
constexpr std::array<PictureRect, 23> CharacterSheetRectangles = {
    {{10, 52, 14, 8},  {10, 60, 14, 8},  {10, 68, 14, 8},  {10, 76, 14, 8},  {10, 84, 14, 8},
     {10, 92, 14, 8},  {10, 100, 14, 8}, {10, 108, 14, 8}, {57, 52, 27, 8},  {109, 52, 34, 8},
     {49, 60, 35, 8},  {49, 68, 35, 8},  {63, 76, 21, 8},  {109, 76, 34, 8}, {59, 92, 25, 8},
     {111, 92, 32, 8}, {51, 100, 33, 8}, {39, 127, 43, 8}, {39, 135, 43, 8}, {39, 143, 43, 8},
     {39, 158, 43, 8}, {39, 167, 43, 8}, {15, 179, 21, 13}}};
// The ten slots, then "Save", "Load", "Delete" and "Exit" along the foot.
constexpr std::array<PictureRect, 14> SaveListRectangles = {{{2, 2, 316, 13},
                                                             {2, 16, 316, 13},
                                                             {2, 30, 316, 13},
                                                             {2, 44, 316, 13},
                                                             {2, 58, 316, 13},
                                                             {2, 72, 316, 13},
                                                             {2, 86, 316, 13},
                                                             {2, 100, 316, 13},
                                                             {2, 114, 316, 13},
                                                             {2, 128, 316, 13},
                                                             {0, 162, 80, 38},
                                                             {80, 162, 80, 38},
                                                             {160, 162, 80, 38},
                                                             {240, 162, 80, 38}}};
// The spellmaker's ten controls: name, target, element, effects, new, buy, exit, and the three effect rows.
constexpr std::array<PictureRect, 10> SpellmakerRectangles = {{{67, 46, 134, 12},
                                                               {16, 57, 180, 12},
                                                               {201, 46, 106, 12},
                                                               {16, 68, 41, 11},
                                                               {9, 186, 46, 13},
                                                               {201, 186, 45, 13},
                                                               {286, 186, 21, 13},
                                                               {16, 81, 290, 27},
                                                               {16, 108, 290, 27},
                                                               {16, 135, 290, 27}}};
// The spell sheet's delete, next, previous, page and exit buttons.
constexpr std::array<PictureRect, 5> SpellSheetRectangles = {
    {{124, 174, 70, 10}, {6, 184, 67, 16}, {92, 184, 80, 16}, {201, 184, 73, 16}, {282, 184, 38, 16}}};
// The title, the map, the notes with their two page buttons, zoom out, zoom in and fit, the compass rose's
// north, south, west, east and centre, the exit and the hint line.
constexpr std::array<PictureRect, 15> AutomapRectangles = {{{12, 20, 220, 12},
                                                            {25, 40, 180, 126},
                                                            {236, 68, 78, 70},
                                                            {236, 142, 37, 12},
                                                            {277, 142, 37, 12},
                                                            {25, 170, 22, 12},
                                                            {50, 170, 22, 12},
                                                            {75, 170, 35, 12},
                                                            {270, 18, 18, 18},
                                                            {270, 48, 18, 18},
                                                            {246, 34, 20, 18},
                                                            {290, 34, 20, 18},
                                                            {267, 34, 22, 18},
                                                            {240, 160, 66, 28},
                                                            {114, 173, 118, 10}}};
// A province map's search, travel and exit buttons.
constexpr std::array<PictureRect, 3> ProvinceMapRectangles = {
    {{34, 167, 18, 28}, {53, 167, 18, 28}, {72, 167, 18, 28}}};
constexpr std::array<std::string_view, 9> ProvinceMaps = {"CORVATH.IMG",  "SUNDRAL.IMG",  "FRELUND.IMG",
                                                          "QELDMOOR.IMG", "PELLUCIA.IMG", "LIRRAFEN.IMG",
                                                          "KHAROUN.IMG",  "VOSSMERE.IMG", "CASTREL.IMG"};

}  // namespace

std::span<const PictureRect> SampleSheetRectangles(std::string_view upper_name) {
  if (upper_name == "MENU.IMG") return MenuRectangles;
  if (upper_name == "P1.IMG") return HudRectangles;
  if (upper_name == "EQUIP.IMG") return EquipRectangles;
  if (upper_name == "CHARSTAT.IMG") return CharacterSheetRectangles;
  if (upper_name == "LOADSAVE.IMG") return SaveListRectangles;
  if (upper_name == "SPELLMKR.IMG") return SpellmakerRectangles;
  if (upper_name == "CHARSPEL.IMG") return SpellSheetRectangles;
  if (upper_name == "AUTOMAP.IMG") return AutomapRectangles;
  for (std::string_view province : ProvinceMaps) {
    if (upper_name == province) return ProvinceMapRectangles;
  }
  return {};
}

}  // namespace vuldo
