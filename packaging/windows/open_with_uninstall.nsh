  DeleteRegKey SHCTX "Software\Classes\Applications\stampora.exe"
  DeleteRegKey SHCTX "Software\Classes\Stampora.Photo"
  DeleteRegValue SHCTX "Software\Classes\.jpg\OpenWithProgids" "Stampora.Photo"
  DeleteRegValue SHCTX "Software\Classes\.jpeg\OpenWithProgids" "Stampora.Photo"
  DeleteRegValue SHCTX "Software\Classes\.heic\OpenWithProgids" "Stampora.Photo"
  ; CPack keeps the install folder under Software\Stampora\Stampora and, later, deletes that key
  ; but not Software\Stampora above it: both go here, unless they hold more (an install for one
  ; user shares HKCU's key with the wizard's kept choices).
  DeleteRegValue SHCTX "Software\Stampora\Stampora" ""
  DeleteRegKey /ifempty SHCTX "Software\Stampora\Stampora"
  DeleteRegKey /ifempty SHCTX "Software\Stampora"
