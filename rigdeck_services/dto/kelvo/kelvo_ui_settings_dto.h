#pragma once

#include "dto/kelvo/kelvo_consts_dto.h"
#include "dto/kelvo/kelvo_locale_dto.h"
#include "dto/kelvo/kelvo_timezone_dto.h"
#include "dto/kelvo/kelvo_ui_theme_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The settings of the device's web interface.
struct KelvoUiSettingsDto {
    std::optional<KelvoConstsDto> consts;
    std::optional<bool> darkSidePane;
    std::optional<bool> disableAnimation;
    std::optional<KelvoLocaleDto> locale;
    std::optional<KelvoUiThemeDto> theme;
    std::optional<KelvoTimezoneDto> timezone;

    static constexpr auto fields()
    {
        return std::tuple{
            kelvo_wire::field("consts", "consts", &KelvoUiSettingsDto::consts),
            kelvo_wire::field("dark_side_pane", "darkSidePane", &KelvoUiSettingsDto::darkSidePane),
            kelvo_wire::field("disable_animation", "disableAnimation", &KelvoUiSettingsDto::disableAnimation),
            kelvo_wire::field("locale", "locale", &KelvoUiSettingsDto::locale),
            kelvo_wire::field("theme", "theme", &KelvoUiSettingsDto::theme),
            kelvo_wire::field("timezone", "timezone", &KelvoUiSettingsDto::timezone)};
    }
    KELVO_WIRE_RECORD(KelvoUiSettingsDto)
};
