/*
 * Declares the walks of the journeys program, grouped by screen, so that one table can name
 * functions defined in several source files. Each takes the running JourneyApp by reference and
 * returns nothing, which is the signature Journey::walk holds. A declaration runs nothing by
 * itself: the walk also needs its entry in the table. What state a walk starts from doesn't show
 * in its signature; Journey::continuesTheOneBefore marks the ones that go on from their
 * predecessor.
 */
#pragma once

// Declaring the class is enough here, as the walks take it by reference; a source file that calls
// into the app needs its full definition.
class JourneyApp;

// The journeys of each screen, in the files of their screens; journeys.cpp lists them in the
// order they are walked.

namespace groups_screen_journeys {
// The signature has to stay as it is: with another parameter or a return value the function no
// longer converts to the pointer in Journey.
void openByButton(JourneyApp &app);
void openByTitle(JourneyApp &app);
void checkboxShowsActionBar(JourneyApp &app);
void selectAllAndRescan(JourneyApp &app);
void cardMenuStaysOpen(JourneyApp &app);
void refreshIntervalMenu(JourneyApp &app);
void groupsPaletteByArrows(JourneyApp &app);
void cardMenuSwitchKeepsTheMenuOpen(JourneyApp &app);
void shortRangeTyped(JourneyApp &app);
void storedRangeTypedOver(JourneyApp &app);
void wholeRangeTyped(JourneyApp &app);
void droppedGroupFileImports(JourneyApp &app);
void droppedTextNamesItsUnreadableLines(JourneyApp &app);
void pickedGroupFileImports(JourneyApp &app);
} // namespace groups_screen_journeys

namespace devices_screen_journeys {
// A walk must be defined inside the same namespace as its declaration; defined outside it, it is a
// different function and the link fails on the declared one.
void groupMenuOfDevices(JourneyApp &app);
void viewMenu(JourneyApp &app);
void filterMenu(JourneyApp &app);
void selectAllDevicesAndRescan(JourneyApp &app);
void selectOneDeviceAndRescan(JourneyApp &app);
void quickCtrlClicksSelectTwoRows(JourneyApp &app);
void commandPalette(JourneyApp &app);
void paletteRebootsSelected(JourneyApp &app);
void rowMenuReboots(JourneyApp &app);
void rowMenusOpenAgain(JourneyApp &app);
void installFirmwareFromPickedFolder(JourneyApp &app);
void lockTagUnlocks(JourneyApp &app);
void groupCellChangesGroup(JourneyApp &app);
void escapeFromPaletteKeepsTheList(JourneyApp &app);
void searchDevices(JourneyApp &app);
void escapeInPopoverOfDialog(JourneyApp &app);
void backFromDevices(JourneyApp &app);
void filterByModelAndChip(JourneyApp &app);
void unlockTabSkipsFoldedSections(JourneyApp &app);
void keysAfterTheCsvExport(JourneyApp &app);
void keysAfterSavingAPresetByKeyboard(JourneyApp &app);
void firmwareSuggestionByKeyboard(JourneyApp &app);
void sortByHashrateDescending(JourneyApp &app);
void groupByModelAndJump(JourneyApp &app);
void viewTypesAndCellSize(JourneyApp &app);
void columnDragged(JourneyApp &app);
void columnsFromControlPanel(JourneyApp &app);
void powerFilterTypedByKeyboard(JourneyApp &app);
void modelFilterByKeys(JourneyApp &app);
void rowMenuByKeys(JourneyApp &app);
void sortGroupingAndJumpByKeys(JourneyApp &app);
void viewAndColumnsByKeys(JourneyApp &app);
void oneMenuAtATimeAndAClickAfterEscape(JourneyApp &app);
void rowMenuChangesPools(JourneyApp &app);
void poolPresetsChooserByKeys(JourneyApp &app);
void rowMenuPagesByArrows(JourneyApp &app);
void keysAfterTheHeaderDialogs(JourneyApp &app);
} // namespace devices_screen_journeys

namespace app_screen_journeys {
// The namespaces keep the screens' names apart, so a walk here may share its name with one of
// another screen as long as the table qualifies it.
void devicePanelKeepsTheKeyboard(JourneyApp &app);
void settingsSaved(JourneyApp &app);
void settingsCancelled(JourneyApp &app);
void logsGearOpensLogsTab(JourneyApp &app);
void liveAppearance(JourneyApp &app);
void scaleDropDownByKeys(JourneyApp &app);
void applicationReset(JourneyApp &app);
void operationsListTheFinishedReboot(JourneyApp &app);
void failedEntryDetailsShowAtOnce(JourneyApp &app);
void answeredQuestionLetsTheClickThrough(JourneyApp &app);
void answeredQuestionGivesBackTheKeyboard(JourneyApp &app);
void aClickJustAfterStopTurnsIntoDeleteRemovesNothing(JourneyApp &app);
void taskHistoryGroupMenuFilters(JourneyApp &app);
void taskHistoryGroupMenuOffersAGroupOnce(JourneyApp &app);
void devicePanelPeriodMenu(JourneyApp &app);
void footerVersionOpensReleaseNotes(JourneyApp &app);
void presetsCentre(JourneyApp &app);
void keysTypedAsADialogComesIn(JourneyApp &app);
} // namespace app_screen_journeys
