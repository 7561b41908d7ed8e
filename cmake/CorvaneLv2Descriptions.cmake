# Corrects the LV2 descriptions JUCE's LV2 helper writes into the built bundle, so that the ecosystem's
# validator (lv2_validate) finds no error and hosts file the plug-in under a category. Run after the
# helper, on the bundle folder:
#   cmake -DBUNDLE=<folder>.lv2 -DURI=<plug-in URI> -P CorvaneLv2Descriptions.cmake
# What it changes, and only that (the parameters' symbols, the ports and the state stay as written):
# - dsp.ttl: the plug-in is also a simulator plug-in (an amplifier and cabinet simulator) and a
#   doap:Project, the domain of the maintainer and release statements JUCE puts on it;
# - ui.ttl: ui:noUserResize is a feature, not extension data, and opts:interface is extension data,
#   not an optional feature;
# - manifest.ttl: the property under which the presets carry their program number is defined and
#   labelled (the presets themselves and the state they restore stay as they are).
# Each correction expects JUCE's text exactly; where it is not there the build stops, so a JUCE that
# writes something else is noticed instead of shipping unchecked descriptions. Running it twice
# changes nothing more.
if(NOT BUNDLE OR NOT URI)
    message(FATAL_ERROR "CorvaneLv2Descriptions: BUNDLE and URI are required")
endif()

function(corvane_lv2_replace file before after)
    file(READ "${BUNDLE}/${file}" text)
    string(FIND "${text}" "${after}" done)
    if(NOT done EQUAL -1)
        return()
    endif()
    string(FIND "${text}" "${before}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "CorvaneLv2Descriptions: ${file} does not hold the statement to correct:\n${before}")
    endif()
    string(REPLACE "${before}" "${after}" text "${text}")
    file(WRITE "${BUNDLE}/${file}" "${text}")
endfunction()

corvane_lv2_replace(dsp.ttl
    "\ta lv2:Plugin ;\n\tdoap:name "
    "\ta lv2:Plugin ,\n\t\tlv2:SimulatorPlugin ,\n\t\tdoap:Project ;\n\tdoap:name ")

corvane_lv2_replace(ui.ttl
    "\t\topts:interface ,\n\t\tui:noUserResize ,\n\t\tui:resize ;\n"
    "\t\topts:interface ,\n\t\tui:resize ;\n")
corvane_lv2_replace(ui.ttl
    "\tlv2:optionalFeature\n\t\tui:noUserResize ,\n\t\topts:interface ,\n\t\topts:options ;\n"
    "\tlv2:optionalFeature\n\t\tui:noUserResize ,\n\t\topts:options ;\n")

file(READ "${BUNDLE}/manifest.ttl" manifest)
string(FIND "${manifest}" "<${URI}:Program>\n\ta rdf:Property" defined)
if(defined EQUAL -1)
    string(FIND "${manifest}" "<${URI}:Program>" used)
    if(used EQUAL -1)
        message(FATAL_ERROR "CorvaneLv2Descriptions: manifest.ttl names no program property")
    endif()
    corvane_lv2_replace(manifest.ttl
        "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
        "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n")
    file(APPEND "${BUNDLE}/manifest.ttl"
        "\n<${URI}:Program>\n\ta rdf:Property ;\n\trdfs:label \"Program\" ;\n"
        "\trdfs:comment \"The index of the plug-in program a preset selects.\" .\n")
endif()
