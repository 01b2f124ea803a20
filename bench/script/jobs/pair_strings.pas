var r, i: Integer; s: string;
begin
  for r := 1 to 40 do
  begin
    s := '';
    for i := 1 to 20000 do s := s + 'x';
  end;
  if Length(s) <> 20000 then RaiseException(erCustomError, 'Strings: ' + IntToStr(Length(s)));
end.
