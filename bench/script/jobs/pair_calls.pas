function Add(a, b: Integer): Integer; begin Result := a + b; end;
function Mid(a, b, c: Integer): Integer; begin if a < b then Result := b else Result := a + c; end;

var r, i, s: Integer;
begin
  for r := 1 to 100 do
  begin
    s := 0;
    for i := 1 to 100000 do s := Mid(Add(s, i) mod 1000, i, 1);
  end;
  if s <> 100000 then RaiseException(erCustomError, 'Calls: ' + IntToStr(s));
end.
