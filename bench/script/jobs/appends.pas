var
  i: Integer;
  s: string;
begin
  s := '';
  for i := 1 to 1000000 do
    s := s + 'ab';
  if Length(s) <> 2000000 then RaiseException(erCustomError, 'Appends: ' + IntToStr(Length(s)));
end.
