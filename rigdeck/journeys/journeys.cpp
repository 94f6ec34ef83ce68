/*
 * Holds the table of journeys by name and the step that brings the window back to a known start.
 * backToGroups looks at the window, undoes one thing that lies in the way and looks again, until
 * the groups screen stands there with nothing open or selected. The journeys share one
 * application's state, so the order of the table matters: some entries remove or cover what others
 * need.
 */
#include "journeys.h"

#include "journey_app.h"
#include "journey_fleet.h"
#include "journey_screens.h"
#include "journey_steps.h"
#include "screen_journeys.h"
#include "test_event_loop.h"

using namespace std::chrono_literals;
using journey_fleet::emulatedGroup;
using journey_fleet::simulatedGroup;
using namespace journey_screens;
using namespace journey_steps;
using namespace groups_screen_journeys;
using namespace devices_screen_journeys;
using namespace app_screen_journeys;

// Throws when the start cannot be reached, so a caller may go on as if both groups are listed,
// nothing is selected and the keyboard has been given to the groups list.
void backToGroups(JourneyApp &app)
{
    // One action for each look, eight at most. A menu over a dialog over the device list takes
    // four: close the menu, Escape, back, then the click on the groups screen that returns.
    for (int step = 0; step < 8; ++step) {
        const WindowState state = app.state();
        // The order goes from the top layer down: a menu can lie over a dialog and a dialog over
        // either screen, and what is beneath cannot be worked until they are gone.
        if (state.popup()) {
            closeMenu(app);
        } else if (state.dialogOpen()) {
            app.key(QStringLiteral("Escape"));
        } else if (state.shows(devicesScreen)) {
            // While the screen is still coming in, its back button may not show yet; the step then
            // only waits.
            if (state.shows(backButton))
                app.click(middleOf(state, backButton));
        } else if (state.shows(groupsScreen) && state.card(simulatedGroup) && state.card(emulatedGroup)) {
            // Gives the list the keyboard, both for the journey that follows and for the Escape
            // below, which has to reach the list to clear a selection.
            app.click(besideRows(state, groupsList));
            // Reads the snapshot from before the click. If the bar was showing, the function does
            // not return yet: Escape is pressed and the next look has to find the bar gone.
            if (!state.shows(selectionBar))
                return;
            app.key(QStringLiteral("Escape"));
        }
        // Time for the action to take effect before the next look; it also serves the steps that
        // found nothing to do, such as a groups screen whose cards are not both listed yet.
        testing_support::spin(400ms);
    }
    // Reached after eight looks, with at least 3.2 s of pauses between and after them. A missing
    // group ends here too, since both cards are required above.
    fail(QStringLiteral("the groups screen with nothing open or selected could not be reached"));
}

// The table is built at the first call and lives until the program ends, so references to its
// entries stay valid between calls.
const std::vector<Journey> &journeys()
{
    // Each entry pairs a name with the function that walks it; the third value is given for one
    // entry and left at its default for the others. Put a new journey where the groups, devices
    // and presets it needs still exist, and before application_reset_from_settings, after which
    // backToGroups can no longer find its two cards.
    static const std::vector<Journey> all{
        {"open_group_by_open_button", openByButton},
        {"open_group_by_title", openByTitle},
        {"card_checkbox_shows_action_bar", checkboxShowsActionBar},
        {"select_all_groups_and_rescan", selectAllAndRescan},
        {"card_menu_stays_open", cardMenuStaysOpen},
        {"refresh_interval_menu", refreshIntervalMenu},
        {"devices_group_menu_stays_open", groupMenuOfDevices},
        {"devices_view_menu_stays_open", viewMenu},
        {"devices_filter_menu_stays_open", filterMenu},
        {"select_all_devices_and_rescan", selectAllDevicesAndRescan},
        {"select_one_device_and_rescan", selectOneDeviceAndRescan},
        {"quick_ctrl_clicks_select_two_rows", quickCtrlClicksSelectTwoRows},
        {"command_palette_filters", commandPalette},
        {"search_finds_devices", searchDevices},
        {"escape_closes_only_the_popover", escapeInPopoverOfDialog},
        {"unlock_tab_skips_folded_sections", unlockTabSkipsFoldedSections},
        {"keys_after_the_csv_export", keysAfterTheCsvExport},
        {"keys_after_saving_a_preset_by_keyboard", keysAfterSavingAPresetByKeyboard},
        {"keys_after_the_header_dialogs", keysAfterTheHeaderDialogs},
        {"keys_typed_as_a_dialog_comes_in", keysTypedAsADialogComesIn},
        {"firmware_suggestion_by_keyboard", firmwareSuggestionByKeyboard},
        {"groups_palette_by_arrows", groupsPaletteByArrows},
        {"card_menu_switch_keeps_the_menu_open", cardMenuSwitchKeepsTheMenuOpen},
        {"back_to_groups", backFromDevices},
        {"group_cell_opens_another_group", groupCellChangesGroup},
        {"filter_by_model_and_its_chip", filterByModelAndChip},
        {"sort_by_hashrate_descending", sortByHashrateDescending},
        {"group_by_model_and_jump", groupByModelAndJump},
        {"view_types_and_cell_size", viewTypesAndCellSize},
        {"column_dragged_in_columns_menu", columnDragged},
        {"columns_menu_from_control_panel", columnsFromControlPanel},
        {"power_filter_typed_by_keyboard", powerFilterTypedByKeyboard},
        {"model_filter_by_keys", modelFilterByKeys},
        {"row_menu_by_keys", rowMenuByKeys},
        {"row_menu_pages_by_arrows", rowMenuPagesByArrows},
        {"sort_grouping_and_jump_by_keys", sortGroupingAndJumpByKeys},
        {"view_and_columns_by_keys", viewAndColumnsByKeys},
        {"one_menu_at_a_time_and_a_click_after_escape", oneMenuAtATimeAndAClickAfterEscape},
        // Before the reboots, whose notifications would lie over the rows' lock tags.
        {"lock_tag_unlocks_an_antminer", lockTagUnlocks},
        {"palette_reboots_selected_devices", paletteRebootsSelected},
        {"row_menu_reboots_a_device", rowMenuReboots},
        {"operations_list_the_finished_reboot", operationsListTheFinishedReboot, true},
        {"failed_entry_details_show_at_once", failedEntryDetailsShowAtOnce},
        {"answered_question_lets_the_click_through", answeredQuestionLetsTheClickThrough},
        {"answered_question_gives_back_the_keyboard", answeredQuestionGivesBackTheKeyboard},
        {"dropped_group_file_imports", droppedGroupFileImports},
        {"dropped_text_names_its_unreadable_lines", droppedTextNamesItsUnreadableLines},
        {"picked_group_file_imports", pickedGroupFileImports},
        {"whole_range_typed_and_scanned", wholeRangeTyped},
        {"short_range_typed_and_stored", shortRangeTyped},
        {"stored_range_typed_over", storedRangeTypedOver},
        {"install_firmware_from_a_picked_folder", installFirmwareFromPickedFolder},
        {"row_menu_changes_pools", rowMenuChangesPools},
        // Before the presets centre's journey, which deletes the presets it steps over.
        {"pool_presets_chooser_by_keys", poolPresetsChooserByKeys},
        {"presets_centre_saves_renames_deletes", presetsCentre},
        {"logs_gear_opens_logs_tab", logsGearOpensLogsTab},
        {"footer_version_opens_release_notes", footerVersionOpensReleaseNotes},
        {"escape_from_palette_keeps_the_list", escapeFromPaletteKeepsTheList},
        {"row_menus_open_again", rowMenusOpenAgain},
        {"live_theme_scale_language", liveAppearance},
        {"scale_drop_down_by_keys", scaleDropDownByKeys},
        {"task_history_group_menu_filters", taskHistoryGroupMenuFilters},
        {"task_history_group_menu_offers_a_group_once", taskHistoryGroupMenuOffersAGroupOnce},
        {"a_click_just_after_stop_turns_into_delete", aClickJustAfterStopTurnsIntoDeleteRemovesNothing},
        {"device_panel_period_menu", devicePanelPeriodMenu},
        {"device_panel_keeps_the_keyboard", devicePanelKeepsTheKeyboard},
        // After the device journeys: new time-outs renew every device's client.
        {"settings_each_tab_and_save", settingsSaved},
        {"settings_cancel_changes_nothing", settingsCancelled},
        // Last: it leaves the window without groups.
        {"application_reset_from_settings", applicationReset},
    };
    return all;
}
