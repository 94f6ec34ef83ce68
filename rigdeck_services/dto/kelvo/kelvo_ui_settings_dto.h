/*
 * Ties each web interface setting to its JSON name in one field table, which the record macro
 * takes together with the Kelvo reading policy.
 */
#pragma once

#include "dto/kelvo/kelvo_consts_dto.h"
#include "dto/kelvo/kelvo_locale_dto.h"
#include "dto/kelvo/kelvo_timezone_dto.h"
#include "dto/kelvo/kelvo_ui_theme_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The settings of the device's web interface.
struct KelvoUiSettingsDto {
    std::optional<KelvoConstsDto> consts;
    // Empty and false differ: a member of another kind, such as the text "yes", reads as no value,
    // not as false.
    std::optional<bool> darkSidePane;
    std::optional<bool> disableAnimation;
    std::optional<KelvoLocaleDto> locale;
    std::optional<KelvoUiThemeDto> theme;
    std::optional<KelvoTimezoneDto> timezone;

    static constexpr auto fields()
    {
        // Two members carry both a snake_case and a camelCase name; the others are single words,
        // spelled alike in both styles.
        return std::tuple{
            wire_record::field("consts", &KelvoUiSettingsDto::consts),
            wire_record::field("dark_side_pane", "darkSidePane", &KelvoUiSettingsDto::darkSidePane),
            wire_record::field("disable_animation", "disableAnimation",
                               &KelvoUiSettingsDto::disableAnimation),
            wire_record::field("locale", &KelvoUiSettingsDto::locale),
            wire_record::field("theme", &KelvoUiSettingsDto::theme),
            wire_record::field("timezone", &KelvoUiSettingsDto::timezone)};
    }
    KELVO_WIRE_RECORD(KelvoUiSettingsDto)
};
