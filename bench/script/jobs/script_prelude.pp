// The routines the script engine gives every job script, so that the same programs build with fpc.
unit script_prelude;

{$mode delphi}

interface

const
  erCustomError = 17;

procedure RaiseException(code: Integer; const msg: string);
function ExceptionParam: string;

implementation

uses SysUtils;

procedure RaiseException(code: Integer; const msg: string);
begin
  raise Exception.Create(msg);
end;

function ExceptionParam: string;
begin
  if ExceptObject is Exception then Result := Exception(ExceptObject).Message else Result := '';
end;

end.
