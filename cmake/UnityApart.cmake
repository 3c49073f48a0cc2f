# Files compiled on their own in a unity build: each has a file-local helper,
# constant or type of the same name as another file of its target, which two
# files may each keep to themselves only in translation units of their own.
# Paths below the source folder. A clash the compiler reports (a redefinition
# or an ambiguous call in build/.../Unity/unity_*.cxx) is mended by adding one
# of the two files here.
set(DOTWEN_UNITY_APART
    app/documents/ScoreFiles.cpp
    app/score/CDotwenViewEditing.cpp
    dialogs/DialogServices.cpp
    dialogs/editing/DgEasyCopy.cpp
    dialogs/editing/DgEditChangePart.cpp
    dialogs/editing/DgHeadTempo.cpp
    dialogs/keyboards/KanaKeyboards.cpp
    dialogs/palettes/DgAnyHarmony.cpp
    dialogs/palettes/DgBackSlu.cpp
    dialogs/palettes/DgNoteCho.cpp
    dialogs/palettes/DgPreOrnam.cpp
    dialogs/settings/DgBPrint.cpp
    dialogs/tables/DialogTexts.cpp
    dialogs/translation/DgTransResult.cpp
    layout/marks/GlMarkBuilder.cpp
    layout/marks/GlMarkBuilderSpans.cpp
    layout/marks/GlMarkBuilderTexts.cpp
    layout/page/GlBlock.cpp
    layout/page/GlLine.cpp
    layout/page/GlSymbolList.cpp
    libs/dwmms/CStackEvent.cpp
    libs/dwscore/StaffRenderer.cpp
    midiedit/CMidiPortDlg.cpp
    midiedit/QtScaleCanvas.cpp
    midiedit/core/CUsrColor.cpp
    midiedit/core/CUsrFont.cpp
    midiedit/core/CUsrProfile.cpp
    midiedit/core/EventRowText.cpp
    midiedit/tools/CChFilterDlg.cpp
    midiedit/tools/CEvInsertDlg.cpp
    midiedit/tools/CMetronomeDlg.cpp
    midiedit/tools/CNoteManDlg.cpp
    midiedit/tools/CRegionPtrDlg.cpp
    midiedit/tools/CTrkFilterDlg.cpp
    midiedit/tools/ToolTexts.cpp
    model/files/ScoreSerializerPartTypes.cpp
    musicxml/KyConverterExport.cpp
    musicxml/KyConverterImport.cpp
    musicxml/KyZuvoReaderBody.cpp
    musicxml/KyZuvoReaderParts.cpp
    musicxml/KyLevelChange.cpp
    musicxml/KyZuvoWriter.cpp
    musicxml/KyZuvoWriterAttributes.cpp
    musicxml/KyZuvoWriterLookups.cpp
    musicxml/KyZuvoWriterMeasure.cpp
    musicxml/KyZuvoWriterNote.cpp
    platform/brldisplay/BrailleDisplay.cpp
    platform/clipboard/Clipboard.cpp
    platform/msgbox/MsgBox.cpp
    platform/speech/Zorod.cpp
    platform/strings/StringTable.cpp
    tests/app/EasyCopyTest.cpp
    tests/app/EasyWindowsFocusTest.cpp
    tests/app/EngineWiringTest.cpp
    tests/app/NewScoreWizardTest.cpp
    tests/app/PlayCommandsTest.cpp
    tests/app/TextTabExportTest.cpp
    tests/dialogs/KeyboardsTest.cpp
    tests/dialogs/SymbolPalettesTest.cpp
    tests/layout/MusicLineMarksTest.cpp
    tests/layout/PrintLayoutTest.cpp
    tests/layout/StaffBeatGroupsTest.cpp
    tests/layout/StaffMarksTest.cpp
    tests/layout/ui/StaffMarksRenderTest.cpp
    tests/layout/ui/StaffPrintRenderTest.cpp
    tests/midiedit/MidiDocumentViewsTest.cpp
    tests/midiedit/core/RegionEditTest.cpp
    tests/model/CarriedStateTest.cpp
    tests/model/ScPartTest.cpp
    tests/model/ScoreSerializerTest.cpp
    tests/model/SymbolTest.cpp
    tests/model/TextToSymbolCodesRulesTest.cpp
    tests/musicxml/AutoLayoutTest.cpp
    tests/musicxml/ConverterTablesTest.cpp
    tests/musicxml/ExportFlowTest.cpp
    tests/musicxml/ReaderOperationsTest.cpp
    tests/musicxml/ZuvoReaderTableTest.cpp
    tests/platform/BinaryFileTest.cpp
    tests/tools/EndToEndImportTest.cpp
    tests/translate/EditScoreTest.cpp
    tests/translate/GlobalCheckTest.cpp
    tests/translate/InterpretationTreeTest.cpp
    tests/translate/SignHandlerTest.cpp
    tests/translate/TransLinesTest.cpp
    tools/zuvoconv/LayoutCommand.cpp
    tools/zuvoconv/ZuvoToMusicXml.cpp
    translate/edit/EditScore.cpp
    translate/edit/EditScoreChordDirection.cpp
    translate/edit/EditScoreHeader.cpp
    translate/engine/TrNoteValues.cpp
    translate/engine/TrPartTexts.cpp
    translate/engine/TransInput.cpp
    translate/engine/TransLines.cpp
    translate/engine/TransMeasures.cpp
    translate/text/TextToBraille.cpp
    translate/tree/NoteSignHandlers.cpp
    translate/tree/NoteSignTables.cpp
    translate/tree/RestAndStructureHandlers.cpp
    translate/tree/SyntaxChecks.cpp
)

# Marks the files above in every folder that defines targets (a source
# property belongs to the folder of the target that compiles the file).
function(dotwen_unity_apart)
    dotwen_project_folders(folders)
    list(TRANSFORM DOTWEN_UNITY_APART PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE files)
    set_source_files_properties(${files} DIRECTORY ${folders} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
