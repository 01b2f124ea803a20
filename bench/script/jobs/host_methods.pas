var
  list: TStringList;
  i, j, total: Integer;
begin
  list := TStringList.Create;
  try
    for i := 1 to 1000 do
      list.Add(IntToStr(i));
    total := 0;
    for j := 1 to 10000 do
    begin
      for i := 0 to list.Count - 1 do
        total := total + Length(list[i]);
      list[j mod 999 + 1] := list[j mod 999];
    end;
  finally
    list.Free;
  end;
  if total <> 10993219 then RaiseException(erCustomError, 'Host methods: ' + IntToStr(total));
end.
